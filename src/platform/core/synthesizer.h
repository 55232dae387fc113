// A synthesizer binding at VX's second rule: an engine that speaks the listener wording beside
// the program. The built-in driver (espeak-ng and SDL audio) is one; Speech Dispatcher and the
// browser's speech are others. The shared SynthesizerDevice turns VX's operations into calls
// of this interface, and the Listener's keys act on it, so an engine implements only this.
#pragma once

#include <string>

// What a listener's keys act on in a binding of VX that can be silenced and set.
class SpeechControl {
 public:
  virtual ~SpeechControl() = default;
  // Stops what is being said and drops everything queued, at once. Does nothing before the
  // engine has started.
  virtual void Silence() = 0;
  // Words a minute (kSlowestRate to kFastestRate) for what is said from now on; kept, and
  // never starts the engine.
  virtual void SetRate(int wordsPerMinute) = 0;
};

class Synthesizer : public SpeechControl {
 public:
  // Starts the engine on its first use, without waiting, and tells whether it runs or is
  // starting; once it could not be started it is never tried again, and VX is then an
  // ordinary file. What was said while it was starting is then passed over.
  virtual bool Start() = 0;
  // Queues one utterance in listener wording (UTF-8, never empty) and returns at once.
  // Utterances are spoken in order, one after another.
  virtual void Say(std::string text) = 0;
  // A block has ended (a lone "."): once what is queued has been said, nothing follows for
  // now, and the engine lets its audio device go.
  virtual void EndBlock() = 0;
};
