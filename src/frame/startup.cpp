/*
 * Loads the settings before anything else, because the page state and the choice to load the
 * dictionary both derive from them.
 */
#include "frame/startup.h"
#include "frame/settings.h"

void StartUp(Quilmor& q) {
  LoadSettings(q.platform.files(), q.settings);
  PageState& page = q.page;
  page.scaleX = q.settings.scaleX;
  page.scaleY = q.settings.scaleY;
  page.monochrome = q.settings.monochrome;
  page.lineHeight = page.scaleY == 6 ? 50 : page.scaleY == 2 ? 20 : 15;
  page.charGap = 1;
  page.savedScaleX = page.scaleX;
  page.savedScaleY = page.scaleY;
  page.inkColour = 15;
  // Other non-zero values, such as 2 or -1, load nothing.
  if (q.settings.voiceOn == 1) LoadDictionary(q.platform.files(), q.speech.dictionary);
}
