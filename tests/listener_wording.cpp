// The end-to-end tests' reading of utterances as a synthesizer binding speaks them: each
// utterance of standard input (PC character set, ended by CR LF, as VX receives it) becomes
// one line of its listener wording in UTF-8; the silent end of a block and an utterance with
// nothing to say become nothing.
#include <iostream>
#include <iterator>
#include <string>

#include "pc/pc_charset.h"
#include "platform/core/speech_wording.h"

int main() {
  std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find("\r\n", start);
    if (end == std::string::npos) end = all.size();
    std::string utterance = all.substr(start, end - start);
    start = end + 2;
    if (IsBlockEnd(utterance)) continue;
    std::string wording = PcToUtf8(SpokenWording(utterance));
    if (!wording.empty()) std::cout << wording << '\n';
  }
}
