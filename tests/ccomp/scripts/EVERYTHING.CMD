/* Every statement, operator, type, array form, storage class and preprocessor feature. */
#include "everything.h"

#ifndef __ZENTA
#error the chip's define is missing
#elif LEVEL > 1
#define MODE 2
#else
#define MODE 1
#endif
#undef LEVEL

typedef unsigned long DWORD;
enum State { IDLE, BUSY = 4, DONE };
const float SCALE = 2.5;

char c = 'a';
unsigned char uc = 200;
short sh = -3;
unsigned short ush = 60000;
int i = MAKE(3, 4);
unsigned int ui = 0xFFFF;
long l = 100000L;
DWORD ul = 4000000000U;
float f = 1.25;
double d = 2.0;
long double ld = 3.0;
int table[4] = {1, 2, 3, 4};
char text[] = "text";
static int hidden = MODE;
public int shared;
public char sharedName[16] = "shared";
extern int elsewhere;
extern long Remote(int a, char s[]);
shell unsigned char P1;

int Sum(int a[], int n, int start = 0)
{
    int k, s = 0;
    for (k = start; k < n; k++)
        s += a[k];
    return s;
}

public long Fact(int n)
{
    return n <= 1 ? 1 : n * Fact(n - 1);
}

static void Touch(char s[])
{
    s[0] = 'T';
}

void main()
{
    int a = 5, b = 2, r;
    char local[8];
    local = "abc";
    local = {'x', 'y', 0};
    Touch(local);
    Touch("copy");
    r = a + b - a * b / b % 3;
    r = (a << 2) >> 1 & 0xFF | 4 ^ ~b;
    r = a < b || a <= b && a > b || a >= b == (a != b);
    r = !a + -a + +a;
    r += 1; r -= 1; r *= 2; r /= 2; r %= 7; r <<= 1; r >>= 1; r &= 15; r |= 16; r ^= 1;
    r = ++a + a++ - --b - b--;
    r = (int)f + sizeof(table) + sizeof(int) + sizeof local;
    r = a ? b : r, r++;
    f = f * SCALE + d / ld;
    if (f > 1.0 && !(f < 0.5))
        r = 1;
    else if (r)
        r = 2;
    else
        r = 3;
    while (r < 10) {
        r++;
        if (r == 5)
            continue;
        if (r == 8)
            break;
    }
    do {
        r--;
    } while (r > 0);
    switch (r) {
    case IDLE:
        r = BUSY;
    case DONE:
        r = DONE;
        break;
    default:
        r = 0;
    }
    {
        int inner = r;
        goto done;
    done:
        shared = inner + elsewhere + P1 + Sum(table, 4) + Sum(table, 4, 2) + hidden;
    }
    P1 = uc;
    l = Remote(i, text) + Fact(5) + ul + ush + ui + sh + c;
    strcpy(sharedName, text);
    printf("%s %d %ld %f\n", sharedName, shared, l, f);
    return;
}
