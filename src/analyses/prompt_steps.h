// The prompt steps of the analyses: the prompt lines on a prompt page, then the answer
// typed one empty line below them and echoed there in large print, spoken, and a pause.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/step.h"

// Reads a text answer and echoes it as typed.
std::string AskText(Quilmor& q, std::initializer_list<std::string_view> lines);
// Reads a number answer and echoes NumberText of it.
double AskNumber(Quilmor& q, std::initializer_list<std::string_view> lines);
