// LoadDictionary on any QUIL.DIC, checked against a plain reading of the line rules, then
// LookupWord of every entry's key, of every keyless line and of the empty word.
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz_support.h"
#include "speech/speech.h"

namespace {

constexpr std::size_t kKeptLineBytes = 255;

// The file's lines: up to the first 1Ah, split at CR, an LF right after a CR dropped, a
// last line without CR kept unless empty; each line cut to its first 255 bytes.
std::vector<std::string> ExpectedEntries(std::string_view file) {
  file = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  for (bool first = true;; first = false) {
    if (!first && file.starts_with('\n')) file.remove_prefix(1);
    const std::size_t cr = file.find('\r');
    if (cr == std::string_view::npos) {
      if (!file.empty()) lines.emplace_back(file.substr(0, kKeptLineBytes));
      break;
    }
    lines.emplace_back(file.substr(0, std::min(cr, kKeptLineBytes)));
    file.remove_prefix(cr + 1);
  }
  if (lines.size() > Dictionary::kCapacity) lines.resize(Dictionary::kCapacity);
  return lines;
}

// Each key with the spoken form of the first entry that has it.
std::unordered_map<std::string, std::string> FirstSpokenForms(const std::vector<std::string>& entries) {
  std::unordered_map<std::string, std::string> forms;
  for (const std::string& entry : entries) {
    const std::size_t blank = entry.find(' ');
    if (blank != std::string::npos) forms.try_emplace(entry.substr(0, blank), entry.substr(blank + 1));
  }
  return forms;
}

// The word becomes the first matching entry's spoken form; the empty word and a word that
// is no key stay as they are.
void CheckLookup(const Dictionary& dictionary, const std::unordered_map<std::string, std::string>& forms,
                 const std::string& word) {
  const auto form = forms.find(word);
  std::string looked = word;
  LookupWord(dictionary, looked);
  FuzzCheck(looked == (word.empty() || form == forms.end() ? word : form->second),
            "LookupWord did not give the first matching entry's spoken form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = InputBytes(data, size);
  WriteFuzzFile("QUIL.DIC", file);
  Dictionary dictionary;
  dictionary.entries = {"left over from before"};
  LoadDictionary(FuzzFiles(), dictionary);
  FuzzCheck(dictionary.entries == ExpectedEntries(file), "the entries differ from the file's lines");

  const auto forms = FirstSpokenForms(dictionary.entries);
  CheckLookup(dictionary, forms, "");
  for (const std::string& entry : dictionary.entries) CheckLookup(dictionary, forms, entry.substr(0, entry.find(' ')));
  return 0;
}
