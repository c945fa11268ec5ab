// The parts of the window family (WindowHandlers): each file lists the handlers it implements.
#pragma once

#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> StreamWindowHandlers(); // BuiltinsStreamWindow.cpp
std::span<const NamedHandler> UserWindowHandlers();   // BuiltinsUserWindow.cpp
std::span<const NamedHandler> DesktopHandlers();    // BuiltinsDesktop.cpp
