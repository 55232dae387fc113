// Where the sound is in a raw file of 16-bit mono samples, as SDL's disk audio device writes
// it: prints the seconds of the first and of the last loud sample and the seconds of loud
// samples, at the given sample rate ("0 0 0" for silence or no file).
// Usage: audio_span FILE RATE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const double rate = std::atof(argv[2]);
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr int kLoud = 1000;
  long first = -1, last = -1, loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (std::abs(sample) <= kLoud) continue;
    const long index = static_cast<long>(i / 2);
    if (first < 0) first = index;
    last = index + 1;
    ++loud;
  }
  if (first < 0) first = last = 0;
  std::printf("%.3f %.3f %.3f\n", first / rate, last / rate, loud / rate);
  return 0;
}
