// SDL's key events in the neutral key codes of the shared key table.
#pragma once

#include "platform/core/key_table.h"

// The key of an SDL keycode; Key::Unknown for one the table has no use for.
Key KeyOfSdl(int keycode);
// The KeyModifier bits of SDL's key modifiers.
int ModifiersOfSdl(int sdlModifiers);
