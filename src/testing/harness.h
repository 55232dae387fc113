// A whole QUILMOR on the test backend: write its files, queue keys, run its steps until the
// script runs out, then read back the page, the speech and the files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/menu.h"
#include "frame/startup.h"
#include "platform/test/test_platform.h"

struct Harness {
  explicit Harness(VxBinding binding = VxBinding::Capture) : platform(binding) {}

  TestPlatform platform;
  std::unique_ptr<Quilmor> q = std::make_unique<Quilmor>(platform);
  bool ended = false;  // a step ended the program

  // Writes QUILMOR.DAT (and QUIL.DIC when given), then runs the start-up.
  void Start(std::string_view settings, std::string_view dictionary = {});
  // Runs steps from `first` until the program ends or the script has no key left.
  void Run(Next first = {MainMenu});
  // The utterances that reached VX, in order.
  std::vector<std::string> Spoken() const { return platform.vx.Utterances(); }
};

// Settings text for the given four values, in the layout the setup program writes.
std::string SettingsText(int scaleX, int scaleY, int voiceOn, int monochrome);
