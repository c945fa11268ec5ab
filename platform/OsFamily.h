// The operating-system family check: the program refuses the Windows NT family.
#pragma once

#include <string>

// False on this platform; tests set it to see the refusal.
bool IsWindowsNT();
void SetWindowsNTForTests(bool nt);

// The running system's name as the kernel gives it ("Linux"); "?" when it cannot be asked.
std::string SystemName();
