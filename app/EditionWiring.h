// The programmer edition's pieces plugged into the frame at start-up.
#pragma once

void InstallEditionHooks();
