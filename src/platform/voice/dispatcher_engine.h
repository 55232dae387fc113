// Speech through the listener's own Speech Dispatcher server: their output module, voice and
// rate, in one queue with their screen reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/speech_preferences.h"

// Speech Dispatcher's rate (-100 to 100) for a rate in words a minute: the default 175 is the
// server's 0 (the listener's own rate), the slowest and fastest rate the keys reach (80 and
// 450) are its -100 and 100, linear on either side, and rates beyond are held at the ends.
int DispatcherRate(int wordsPerMinute);
// Its pitch (-100 to 100) for a pitch of 0 to 99: the default 50 is 0, linear on either side.
int DispatcherPitch(int pitch);

// True when a server takes a connection at once at its address (SPEECHD_ADDRESS, else the
// socket speech-dispatcher/speechd.sock in $XDG_RUNTIME_DIR; see SsipAddressFrom). Never
// waits: a network server that does not take the connection at once is not counted, and a
// server that is not running is never started.
bool DispatcherListening();

// One connection to the server, opened on the first utterance to a listening server. Every
// call returns at once: the connection is served by a thread of its own, started then, whose
// every wait for the server is bounded, so a server that stops answering, goes away or
// answers outside the protocol never holds nor ends the program: it is only no server.
class DispatcherEngine {
 public:
  // Sets the connection's rate and pitch from the preferences where they differ from the
  // defaults; otherwise the listener's own settings on the server hold.
  explicit DispatcherEngine(const SpeechPreferences& preferences);
  // Returns within about a second even when the server has stopped answering.
  ~DispatcherEngine();
  DispatcherEngine(const DispatcherEngine&) = delete;
  DispatcherEngine& operator=(const DispatcherEngine&) = delete;

  // Queues one utterance (UTF-8, already in the listener wording) as one message. False when
  // there is no connection and no server listening, or the server has stopped answering: the
  // caller then speaks the line another way. A connection the server has closed is seen at
  // once; what was queued when the connection was lost is passed over. Without a connection,
  // each call opens one again if a server listens.
  bool Say(std::string_view text);
  // Silences the block being said: what the connection is saying and what is queued up to
  // that block's end. Blocks after it that have not begun are spoken still.
  void Silence();
  // A block has ended (a lone "."): what is said next begins a new one.
  void EndBlock();
  // The connection's rate from now on, in words a minute (see DispatcherRate).
  void SetRate(int wordsPerMinute);
  // True from an utterance sent to a server (the connection being opened or open) until the
  // connection is found lost or the server has stopped answering.
  bool Connected() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};
