// The operating-system family check: the program refuses the Windows NT family.
#pragma once

// False on this platform; tests set it to see the refusal.
bool IsWindowsNT();
void SetWindowsNTForTests(bool nt);
