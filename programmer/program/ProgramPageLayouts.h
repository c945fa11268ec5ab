// The layouts of the Program window's three pages, English and Russian.
#pragma once

// Registers the templates of the Program, Programming Modes and Addresses pages (22226-22228)
// and their Russian variants (32226-32228) unless they are registered already.
void EnsureProgramPageLayouts();
