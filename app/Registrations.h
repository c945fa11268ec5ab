// The static registrations, made by explicit calls in a fixed order before OwlMain.
#pragma once

// Runs every registration once, in the system's priority order (32, then 64, then 100; equal
// priorities in module order), and registers the exit routines. Each subsystem adds its calls
// here, at its priority, so that the files written keep the system's order.
void RegisterAll();
