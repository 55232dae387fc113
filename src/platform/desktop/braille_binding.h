// The page on a refreshable braille display, through BrlAPI: the client library of BRLTTY,
// which drives the display with the user's own table and braille settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backend_platform.h"

// One connection to the BrlAPI server the library finds (BRLAPI_HOST when set, else its
// default), served by a thread of its own: every call here returns at once, and a server
// that is missing, goes away or stops answering never holds the program. A lost connection
// is opened again at the next page, never more often than once a second.
class BrailleBinding {
 public:
  // Connects at once. `ttyPath` is where the display is taken in the tty tree, after the
  // library's own WINDOWPATH (for a window: its X window id; none for the root). `keysWaiting`
  // is called on the binding's thread, briefly holding the binding's lock, when keys for the
  // program have come from the display; it must not call back into the binding.
  BrailleBinding(std::vector<int> ttyPath, std::function<void()> keysWaiting);
  // Stop().
  ~BrailleBinding();
  BrailleBinding(const BrailleBinding&) = delete;
  BrailleBinding& operator=(const BrailleBinding&) = delete;

  // A page drawn, the program waiting for a key: its lines (PC character codes), the first
  // shown. A connection that was lost is opened again now, at most once a second.
  void ShowPage(const std::vector<std::string>& lines);
  // At a prompt: the prompt's last line, then the answer as typed so far (PC codes), on the
  // line of the page shown that holds the prompt's last line.
  void ShowAnswer(const std::string& promptLastLine, const std::string& typed);
  // The PC codes typed on the display since the last call (its Return is 13), oldest first.
  std::vector<std::uint8_t> TakeKeys();
  // True while a connection is open and the display taken.
  bool Connected() const;
  // True while a page would be shown now: connected, or a try of the connection is due (a
  // second has passed since the last). Otherwise a page need not be read for the display.
  bool WantsPage() const;
  // Closes the connection and ends the thread; returns within about half a second even when
  // the server has stopped answering (the thread is then left to end on its own).
  void Stop();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// The binding as one of the core's page views: a page's lines when the program waits on it;
// while a prompt reads an answer, its page with the prompt's last line (the question, not the
// console's "?") followed by the answer as typed, the cursor at the answer's end.
class BraillePageView : public PageView {
 public:
  explicit BraillePageView(BrailleBinding& binding) : binding_(binding) {}
  void PageShown(const std::vector<PageLine>& lines, bool newPage) override;
  void AnswerBegun(const AnswerPrompt& prompt) override;
  void AnswerChanged(std::string_view answer) override;
  bool Wanted() const override { return binding_.WantsPage(); }

 private:
  BrailleBinding& binding_;
  std::string promptLastLine_;  // at a prompt, the last line of its page
};
