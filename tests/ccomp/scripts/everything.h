/* Included by EVERYTHING.CMD: found without regard to case. */
#define MAKE(x, y) ((x) * 10 + (y))
#define LEVEL 2
