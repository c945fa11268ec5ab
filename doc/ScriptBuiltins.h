/* Built-in constants, variables and functions: every script gets these declarations. */
#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define O_RDONLY 0x0001
#define O_WRONLY 0x0002
#define O_RDWR 0x0004
#define O_CREAT 0x0100
#define O_TRUNC 0x0200
#define O_EXCL 0x0400
#define O_APPEND 0x0800
#define O_TEXT 0x4000
#define O_BINARY 0x8000
#define S_IWRITE 0x0080
#define S_IREAD 0x0100
#define LK_UNLCK 0
#define LK_LOCK 1
#define LK_NBLCK 2
#define LK_RLCK 3
#define LK_NBRLCK 4
/* The Program window's insertion test before each function, 0 or 1 (a write stores value != 0). */
extern int InsertTest;
/* The byte-order reversal of the programming modes, 0 or 1. */
extern int ReverseBytesOrder;
/* The blank check before every program function, 0 or 1. */
extern int BlankCheck;
/* The verify after every program function, 0 or 1. */
extern int VerifyAfterProgram;
/* The verify after every read function, 0 or 1. */
extern int VerifyAfterRead;
/* Chip start of the Program page's sub-level (0 when no function is selected); a write counts only while the Addresses page is in front. */
extern unsigned long ChipStartAddr;
/* Chip end of the Program page's sub-level, as ChipStartAddr. */
extern unsigned long ChipEndAddr;
/* Buffer start of the Program page's sub-level, as ChipStartAddr. */
extern unsigned long BufferStartAddr;
/* The text of the last driver message or operator stop. */
extern const char LastErrorMessage[];
/* A flag the scripts keep for themselves, 1 at start-up. */
extern int DialogOnError;
extern const unsigned int WorkFieldWidth;
extern const unsigned int WorkFieldHeight;
extern const char ApplName[];
extern const char DesktopName[];
extern const char SystemDir[];
extern int errno;
extern int _fmode;
extern const unsigned int MainWindowHandle;
extern const unsigned int WindowHandles[];
extern const int NumWindows;
extern const char SelectedString[];
/* First address of the memory access that ended the last WaitMemoryAccess. */
extern const unsigned long LastMemAccAddr;
/* Its address space. */
extern const unsigned int LastMemAccAddrSpace;
/* Its length in units. */
extern const int LastMemAccLen;
/* Its access kind (bit mask). */
extern const int LastMemAccType;
/* The target's clock frequency in Hz (it cannot be changed in this edition). */
extern unsigned long Frequency;
/* The target's time counter in seconds (0 in this edition). */
extern const float TimeCounter;
/* 1: the programmer's chip object. */
extern const int Hardware;
/* 1 when the programmer was selected in demonstration mode. */
extern const int Demo;
extern unsigned int LastMessageInt;
extern unsigned long LastMessageLong;
extern int InsertMode;
extern int CaseSensitive;
extern int WholeWords;
extern int RegularExpressions;
extern const int BlockCol1;
extern const int BlockCol2;
extern const int BlockLine1;
extern const int BlockLine2;
extern const int BlockStatus;
extern int CurLine;
extern int CurCol;
extern const char LastFoundString[];
/* Selects the device as the Device dialog does; 1, or 0 while a driver operation runs. */
extern int SetDevice(const char manufacturer[], const char device[]);
/* The address space (buffer id) of a buffer's sub-level: buffer * 4 + subLevelIndex. */
extern int SubLevel(int buffer, int subLevelIndex);
/* Runs a programming function ("Group^Name", or "Auto Programming") on the buffer of the space; 0 on success, 1 when it failed, was stopped or could not start. */
extern int ExecFunction(const char functionPath[], int space, int repetitions);
/* Sets a programming option from a text (a list entry, a number or a string) and stores it. */
extern void SetProgOption(const char optionName[], const char value[]);
/* Returns one programming option to its default. */
extern void ProgOptionDefault(const char optionName[]);
/* Returns every programming option of the device to its default. */
extern void AllProgOptionsDefault(void);
/* Prints a formatted line into the Program window's message pane. */
extern void mprintf(const char format[], ...);
extern void Wait(unsigned long p1);
/* Waits until the expression is true (a failing evaluation or chip read counts as not yet). */
extern void WaitExprTrue(const char expression[]);
/* Waits until the expression takes a valid value other than its first valid one. */
extern void WaitExprChange(const char expression[]);
/* Waits until the target accesses the range in one of the access kinds of the mask. */
extern void WaitMemoryAccess(unsigned long address, int space, int length, int accessMask);
/* Waits until the target has stopped. */
extern void WaitStop(void);
/* Stops the script here, to go on under the operator's control. */
extern void Debug(void);
/* Runs a command file (debug 1: shown, not run); mode 1 restarts a loaded script, mode 2 leaves it alone. */
extern void ExecScript(const char fileName[], const char includes[], const char defines[], int debug, int mode);
/* The source file of a loaded script into path ("" when none is loaded). */
extern void GetScriptFileName(const char scriptName[], char path[260]);
/* Ends the loaded script of that name. */
extern void TerminateScript(const char scriptName[]);
/* Ends every other script. */
extern void TerminateAllScripts(void);
extern unsigned long OpenStreamWindow(const char p1[]);
extern void wprintf(unsigned long p1, const char p2[], ...);
extern void wgetchar(unsigned long p1);
extern int LastChar(unsigned long p1);
extern void wgethex(unsigned long p1);
extern void wgetstring(unsigned long p1);
extern int LastString(unsigned long p1, char p2[]);
extern unsigned long OpenUserWindow(const char p1[]);
extern void WaitWindowEvent(unsigned long p1);
extern int LastEvent(unsigned long p1);
extern int LastEventInt1(unsigned long p1);
extern int LastEventInt2(unsigned long p1);
extern int LastEventInt3(unsigned long p1);
extern int LastEventInt4(unsigned long p1);
extern void ClearWindow(unsigned long p1);
extern void ActivateWindow(unsigned long p1);
extern void UpdateWindow(unsigned long p1);
extern void SetUpdateMode(unsigned long p1, int p2);
extern int AddButton(unsigned long p1, const char p2[], int p3, int p4, int p5, int p6);
extern void RemoveButtons(unsigned long p1);
extern void SelectPen(unsigned long p1, unsigned long p2, int p3, int p4);
extern void SelectBrush(unsigned long p1, unsigned long p2);
extern void SelectFont(unsigned long p1, const char p2[], int p3);
extern void MoveTo(unsigned long p1, int p2, int p3);
extern void LineTo(unsigned long p1, int p2, int p3);
extern void DisplayText(unsigned long p1, const char p2[], int p3, int p4);
extern void DisplayTextF(unsigned long p1, const char p2[], int p3, int p4);
extern void SetTextColor(unsigned long p1, unsigned long p2);
extern void SetBkColor(unsigned long p1, unsigned long p2);
extern void SetBkMode(unsigned long p1, int p2);
extern void FillRect(unsigned long p1, int p2, int p3, int p4, int p5);
extern void Rectangle(unsigned long p1, int p2, int p3, int p4, int p5);
extern void FrameRect(unsigned long p1, int p2, int p3, int p4, int p5);
extern void InvertRect(unsigned long p1, int p2, int p3, int p4, int p5);
extern void Curcuit(unsigned long p1, int p2, int p3, int p4, int p5);
extern void Ellipse(unsigned long p1, int p2, int p3, int p4, int p5);
extern void Polyline(unsigned long p1, const unsigned int p2[4], int p3);
extern void SetPixel(unsigned long p1, int p2, int p3, unsigned long p4);
/* The value of an expression of the shell's expression language (a float is truncated). */
extern unsigned long Expr(const char expression[]);
/* The value of an expression as a float. */
extern float FloatExpr(const char expression[]);
/* The address an expression gives, in any address space. */
extern unsigned long AddrExpr(const char expression[]);
extern void Step(void);
extern void HStep(void);
/* The 32-bit sum of every byte of the units start..end. */
extern unsigned long CheckSum(unsigned long start, unsigned long end, int space);
extern void RedrawScreen(void);
/* Shows the current code address in every window. */
extern void Origin(void);
extern int MessageBox(const char p1[], ...);
extern void LoadDesktop(const char p1[]);
extern void LoadOptions(const char p1[]);
extern void SaveDesktop(const char p1[]);
extern void SaveOptions(const char p1[]);
extern unsigned long OpenWindow(int p1);
extern void CloseWindow(unsigned long p1);
extern unsigned long FindWindow(int p1);
extern void MoveWindow(unsigned long p1, int p2, int p3);
extern void SetWindowSize(unsigned long p1, int p2, int p3);
extern int GetWindowWidth(unsigned long p1);
extern int GetWindowHeight(unsigned long p1);
extern void SetWindowSizeT(unsigned long p1, int p2, int p3);
extern void SetWindowFont(unsigned long p1, const char p2[], int p3);
extern void WindowHotkey(unsigned long p1, int p2);
extern void AddWatch(const char p1[], int p2);
extern unsigned int Inspect(const char p1[]);
extern void SetBreak(unsigned long p1);
extern void ClearBreak(unsigned long p1);
extern void SetBreaksRange(unsigned long p1, unsigned long p2);
extern void ClearBreaksRange(unsigned long p1, unsigned long p2);
extern void ClearAllBreaks(void);
/* Resets the target (nothing in this edition). */
extern void Reset(void);
/* Resets the target's time counter. */
extern void ResetTimeCounter(void);
/* Selects the target processor by name. */
extern void SelectChip(const char processorName[]);
/* Starts the target; the script goes on at the next poll of waiting scripts. */
extern void Run(void);
/* Starts the target towards a code address and waits until it stops. */
extern void RunTo(unsigned long address);
/* Stops a running operation or target, then waits until it has stopped. */
extern void Stop(void);
/* Does nothing in this edition. */
extern void LoadProject(const char projectName[]);
/* Does nothing in this edition. */
extern void CloseProject(void);
/* Loads a data file into the space (format 0 HEX, 1 binary from the address, 2 Motorola S, 3 POF, 4 JEDEC, 5 PRG, 6 Holtek OTP). */
extern void LoadProgram(const unsigned char fileName[], int format, int space, unsigned long address);
/* Loads the last loaded file again, as Re-load does. */
extern void ReloadProgram(void);
/* Saves the units start..end of the space to a data file in the format. */
extern void SaveData(const char fileName[], int format, int space, unsigned long start, unsigned long end);
/* The first unit address of the space. */
extern unsigned long MinAddr(int space);
/* The last unit address of the space. */
extern unsigned long MaxAddr(int space);
/* One unit, zero-extended; a 4-byte unit gives its low 16 bits. */
extern unsigned int GetByte(unsigned long address, int space);
/* The units of 16 bits from the address, the lowest unit lowest (0 in a space of 4-byte units). */
extern unsigned int GetWord(unsigned long address, int space);
/* The units of 32 bits from the address, the lowest unit lowest. */
extern unsigned long GetDword(unsigned long address, int space);
/* Writes one unit from the value. */
extern void SetByte(unsigned long address, int space, unsigned int value);
/* Writes the units of 16 bits from the value, the lowest unit first. */
extern void SetWord(unsigned long address, int space, unsigned int value);
/* Writes the units of 32 bits from the value, the lowest unit first. */
extern void SetDword(unsigned long address, int space, unsigned long value);
/* Reads count units into the array. */
extern void GetMemory(void data[], int count, unsigned long address, int space);
/* Writes count units from the array. */
extern void SetMemory(const void data[], int count, unsigned long address, int space);
/* Programs serial port 0-3 (parity 0 odd, 1 even, 2 none); baud 0 is refused. */
extern void InitCOM(int port, unsigned long baud, int parity, int dataBits, int stopBits, int modemControl);
/* Sends a byte; with wait set, first waits (a bounded number of reads) for the transmitter. */
extern void SendCOM(int port, unsigned char byte, int wait);
/* A received byte, waiting up to timeoutMs with the windows served; 0 when none came. */
extern unsigned char ReceiveCOM(int port, int timeoutMs);
/* The line status register, also reported on the console. */
extern unsigned char StatusCOM(int port);
/* Calls a function of the C or maths library by name with the further arguments, in order; the low 32 bits of its result. */
extern unsigned long API(const char function[], ...);
/* Loads a native library; its handle, 0 when it cannot be loaded. */
extern unsigned long LoadLibrary(const char fileName[]);
/* Releases a library loaded with LoadLibrary. */
extern void FreeLibrary(unsigned long handle);
/* Calls an exported function with the further arguments in reverse order (the last one first). */
extern unsigned long CallLibraryFunction(unsigned long handle, const char function[], ...);
extern int ExecMenu(const char p1[], const char p2[], int p3);
extern void ExitProgram(void);
/* Sends a message to another program and waits until it has been taken. */
extern void WaitSendMessage(int channel, unsigned int messageInt, unsigned long messageLong);
/* Waits for a message on the channel; it lands in LastMessageInt and LastMessageLong. */
extern void WaitGetMessage(int channel);
extern void GotoXY(int p1, int p2);
extern void Up(int p1);
extern void Down(int p1);
extern void Left(int p1);
extern void Right(int p1);
extern void Tof(void);
extern void Eof(void);
extern void Eol(void);
extern void BackSpace(void);
extern void Cr(void);
extern void DelLine(int p1);
extern void DelChar(int p1);
extern char CurChar(void);
extern void GetLine(char p1[]);
extern void ForwardTill(const char p1[]);
extern void ForwardTillNot(const char p1[]);
extern void _GetWord(char p1[]);
extern void WordLeft(void);
extern void WordRight(void);
extern void FirstWord(void);
extern void SetMark(int p1);
extern void GetMark(int p1);
extern void Text(const char p1[]);
extern void BlockBegin(int p1);
extern void BlockEnd(void);
extern void BlockOff(void);
extern void BlockCopy(void);
extern void BlockFastCopy(void);
extern void BlockDelete(void);
extern void BlockMove(void);
extern void BlockPaste(void);
extern int Search(const char p1[], int p2);
extern unsigned long SearchReplace(const char p1[], const char p2[], int p3, int p4);
extern void SetFileName(const char p1[]);
extern void GetFileName(char p1[260]);
extern int SaveFile(void);
extern int FileChanged(void);
extern unsigned long OpenEditorWindow(const char p1[]);
extern int FindSymbol(const char p1[]);
extern void SetToolbar(unsigned long p1, int p2);
extern void SetCaption(unsigned long p1, int p2);
/* The sine of x (radians). */
extern float sin(float x);
/* The arc sine of x, in radians. */
extern float asin(float x);
/* The cosine of x (radians). */
extern float cos(float x);
/* The arc cosine of x, in radians. */
extern float acos(float x);
/* The tangent of x (radians). */
extern float tan(float x);
/* The hyperbolic tangent of x. */
extern float tanh(float x);
/* The arc tangent of x, in radians. */
extern float atan(float x);
/* The natural logarithm of x; of 0 -inf with errno ERANGE, of a negative x NaN with errno EDOM. */
extern float log(float x);
/* The logarithm of x to base 10. */
extern float log10(float x);
/* The square root of x; of a negative x NaN with errno EDOM. */
extern float sqrt(float x);
/* The least whole number not below x. */
extern float ceil(float x);
/* The greatest whole number not above x. */
extern float floor(float x);
/* e to the power x; beyond a float's range infinity with errno ERANGE. */
extern float exp(float x);
/* The absolute value of x. */
extern float fabs(float x);
/* The remainder of x / y, with the sign of x. */
extern float fmod(float x, float y);
/* The mantissa of x (0.5 to 1); its binary exponent goes into exponent[0]. */
extern float frexp(float x, const int exponent[]);
/* The absolute value of the long n. */
extern long abs(long n);
/* x to the power y. */
extern float pow(float x, float y);
/* 10 to the power n. */
extern float pow10(int n);
/* Non-zero for a letter or digit A-Z, a-z, 0-9. */
extern int isalnum(unsigned char c);
/* Non-zero for a letter A-Z, a-z. */
extern int isalpha(unsigned char c);
/* Non-zero for a character below 0x80. */
extern int isascii(unsigned char c);
/* Non-zero for a control character (below 0x20, and 0x7F). */
extern int iscntrl(unsigned char c);
/* Non-zero for a digit 0-9. */
extern int isdigit(unsigned char c);
/* Non-zero for a printing character other than the blank. */
extern int isgraph(unsigned char c);
/* Non-zero for a letter a-z. */
extern int islower(unsigned char c);
/* Non-zero for a printing character, the blank included. */
extern int isprint(unsigned char c);
/* Non-zero for a printing character that is no letter, digit or blank. */
extern int ispunct(unsigned char c);
/* Non-zero for a blank, tab, line feed, vertical tab, form feed or carriage return. */
extern int isspace(unsigned char c);
/* Non-zero for a letter A-Z. */
extern int isupper(unsigned char c);
/* Non-zero for a hexadecimal digit. */
extern int isxdigit(unsigned char c);
/* c & 0x7F. */
extern int toascii(unsigned char c);
/* The lower-case letter of A-Z; any other character as it is. */
extern int tolower(unsigned char c);
/* The upper-case letter of a-z; any other character as it is. */
extern int toupper(unsigned char c);
extern int chdir(const char p1[]);
extern int getcurdir(int p1, char p2[256]);
extern int findfirst(const char p1[], char p2[272], int p3);
extern int findnext(char p1[272]);
extern char _ff_attrib(const char p1[]);
extern int _ff_time(const char p1[]);
extern int _ff_date(const char p1[]);
extern long _ff_size(const char p1[]);
extern void _ff_name(const char p1[272], char p2[260]);
extern int fnsplit(const char p1[], char p2[3], char p3[256], char p4[256], char p5[256]);
extern void fnmerge(char p1[260], const char p2[], const char p3[], const char p4[], const char p5[]);
extern void getcwd(char p1[259]);
extern int getdisk(void);
extern int setdisk(int p1);
extern int mkdir(const char p1[]);
extern int rmdir(const char p1[]);
extern int searchpath(const char p1[], char p2[260]);
extern void delay(unsigned int p1);
extern unsigned long getdfree(int p1);
/* Reads a 16-bit word from an I/O port. */
extern unsigned int inport(unsigned int port);
/* Reads a byte from an I/O port. */
extern unsigned char inportb(unsigned int port);
/* Writes a 16-bit word to an I/O port. */
extern void outport(unsigned int port, unsigned int value);
/* Writes a byte to an I/O port. */
extern void outportb(unsigned int port, unsigned char value);
/* Segmented memory does not exist here: always refused. */
extern int peek(unsigned int segment, unsigned int offset);
/* Segmented memory does not exist here: always refused. */
extern unsigned char peekb(unsigned int segment, unsigned int offset);
/* Segmented memory does not exist here: always refused. */
extern void poke(unsigned int segment, unsigned int offset, int value);
/* Segmented memory does not exist here: always refused. */
extern void pokeb(unsigned int segment, unsigned int offset, unsigned char value);
extern int unlink(const char p1[]);
extern int chsize(long p1, long p2);
extern int close(long p1);
extern int creat(const char p1[], int p2);
extern int creatnew(const char p1[], int p2);
extern int creattemp(char p1[260], int p2);
extern int dup(long p1);
/* Makes newHandle a copy of handle; 0, or -1. */
extern int dup2(long handle, long newHandle);
/* 1 at the end of the file, 0 before it, -1 on failure. */
extern int eof(long handle);
/* The file's length in bytes, or -1. */
extern long filelength(long handle);
/* The file's packed date (high word) and time (low word), or -1. */
extern unsigned long getftime(long handle);
/* Sets the file's date and time from the packed value; 0, or -1. */
extern int setftime(long handle, unsigned long dateTime);
/* Non-zero when the handle is a terminal. */
extern int isatty(long handle);
/* Locks the bytes from offset on, without waiting; 0, or -1. */
extern int lock(long handle, long offset, long length);
/* Unlocks what lock locked; 0, or -1. */
extern int unlock(long handle, long offset, long length);
/* Locks (LK_...) length bytes from the current position, without waiting; 0, or -1. */
extern int locking(long handle, int mode, long length);
/* Moves to offset from origin (SEEK_...); the new position, or -1. */
extern long lseek(long handle, long offset, int origin);
/* Opens the file with the O_... flags; a new file gets 0666 as far as the umask allows. The handle, or -1. */
extern int open(const char path[], int access);
/* Reads up to n bytes into buffer; the count read, or -1. */
extern int read(long handle, void buffer[1], int n);
/* Writes n bytes of buffer; the count written, or -1. */
extern int write(long handle, const void buffer[], int n);
/* Renames a file; 0, or -1. */
extern int rename(const char oldPath[], const char newPath[]);
/* Sets O_TEXT or O_BINARY; the previous mode, or -1. */
extern int setmode(long handle, int mode);
/* The position in the file, or -1. */
extern long tell(long handle);
/* Formats the arguments and adds the text to the Console as it stands (at most 8,192 characters). */
extern void printf(const char format[], ...);
/* As printf, continuing the Console's last line. */
extern void _printf(const char format[], ...);
/* Formats the arguments into dest, with its zero; refused when dest is too short. */
extern void sprintf(char dest[], const unsigned char format[], ...);
/* Clears the stream's end-of-file and error flags. */
extern void clearerr(unsigned long stream);
/* Closes the stream; 0, or EOF. */
extern int fclose(unsigned long stream);
/* A stream over an open handle, or 0. */
extern unsigned long fdopen(long handle, const char mode[]);
/* 32 at the end of the stream, else 0. */
extern int feof(unsigned long stream);
/* 16 after an error of the stream, else 0. */
extern int ferror(unsigned long stream);
/* Writes out what the stream holds; 0, or EOF. */
extern int fflush(unsigned long stream);
/* The next character, or EOF. */
extern int fgetc(unsigned long stream);
/* Reads a line of at most n - 1 characters into buffer; 1 when one was read, else 0. */
extern int fgets(char buffer[], int n, unsigned long stream);
/* The stream's handle. */
extern int fileno(unsigned long stream);
/* Opens a stream on the file (mode as C's: "r", "w", "a", "+", "b"); the stream, or 0. */
extern unsigned long fopen(const char path[], const char mode[]);
/* Formats as printf and writes the text to the stream; its length, or EOF. */
extern int fprintf(unsigned long stream, const char format[], ...);
/* Writes the character; it, or EOF. */
extern int fputc(int c, unsigned long stream);
/* Writes the text; 0, or EOF. */
extern int fputs(const char text[], unsigned long stream);
/* Reads n items of size bytes into buffer; the items read. */
extern int fread(void buffer[], int size, int n, unsigned long stream);
/* Closes the stream and opens the file in its place; the new stream, or 0. */
extern unsigned long freopen(const char path[], const char mode[], unsigned long stream);
/* Scans the stream as scanf into the array arguments; the values stored, or EOF. */
extern int fscanf(unsigned long stream, const char format[], ...);
/* Moves to offset from origin (SEEK_...); 0, or -1. */
extern int fseek(unsigned long stream, long offset, int origin);
/* The position in the stream, or -1. */
extern long ftell(unsigned long stream);
/* Writes n items of size bytes from buffer; the items written. */
extern int fwrite(const void buffer[], int size, int n, unsigned long stream);
/* The next character, or EOF. */
extern int getc(unsigned long stream);
/* The next word (4 bytes, low first), or EOF. */
extern int getw(unsigned long stream);
/* Writes the character; it, or EOF. */
extern int putc(int c, unsigned long stream);
/* Writes the word as 4 bytes, low first; it, or EOF. */
extern int putw(int word, unsigned long stream);
/* Goes back to the stream's start and clears its flags. */
extern void rewind(unsigned long stream);
/* Asks for a line and scans it into the array arguments (each by its element type); 0 when cancelled. */
extern int scanf(const char format[], ...);
/* As scanf, with prompt as the box's caption. */
extern int pscanf(const char prompt[], const char format[], ...);
/* Scans text into the array arguments (each by its element type); the values stored, or EOF. */
extern int sscanf(const char text[], const char format[], ...);
/* Fills times with hundredths, seconds, minutes and hours. */
extern void gettime(int times[4]);
/* Fills date with day, month and year. */
extern void getdate(int date[3]);
/* The milliseconds from the first time of gettime to the second (wrapping past midnight). */
extern unsigned long difftime(const int first[4], const int second[4]);
/* Ends the script. */
extern void exit(void);
/* Starts a program with its parameters as arguments (no shell), or opens any other file with the desktop's application; above 32 when started. */
extern int exec(const char file[], const char parameters[], const char directory[], int showMode);
/* The number at the start of text. */
extern float atof(const char text[]);
/* The number at the start of text (read as atof reads it), without its fraction. */
extern int atoi(const char text[]);
/* The absolute form of path into buffer; 1, or 0. */
extern int _fullpath(char buffer[260], const char path[]);
/* The value of the environment variable into buffer; 1, or 0 when it is not set. */
extern int getenv(const char name[], char buffer[]);
/* The int's digits in the radix (2 to 36) into buffer; a sign only in radix 10. */
extern void itoa(int value, char buffer[17], int radix);
/* The long's digits in the radix (2 to 36) into buffer; a sign only in radix 10. */
extern void ltoa(long value, char buffer[33], int radix);
/* Sets an environment variable from "name=value"; 0, or -1. */
extern int putenv(const char text[]);
/* A random number from 0 to 0x7FFF. */
extern int rand(void);
/* A random number from 0 to n - 1; 0 when n is 0. */
extern int random(int n);
/* Seeds the random numbers from the clock. */
extern void randomize(void);
/* Seeds the random numbers. */
extern void srand(unsigned int seed);
/* The long at the start of text; endIndex[0] gets the index after it. */
extern long strtol(const char text[], int endIndex[], int radix, int textOff = 0);
/* The unsigned long at the start of text; endIndex[0] gets the index after it. */
extern unsigned long strtoul(const char text[], int endIndex[], int radix, int textOff = 0);
/* The unsigned long's digits in the radix (2 to 36) into buffer. */
extern void ultoa(unsigned long value, char buffer[33], int radix);
/* Copies up to n bytes, to and with the character c; the index after it in dest, or -1. */
extern int memccpy(void dest[], const void src[], int c, int n, int destOff = 0, int srcOff = 0);
/* Copies n bytes. */
extern void memcpy(void dest[], const void src[], int n, int destOff = 0, int srcOff = 0);
/* Copies n bytes; the ranges may overlap. */
extern void memmove(void dest[], const void src[], int n, int destOff = 0, int srcOff = 0);
/* Copies n bytes from src to dest; the ranges may overlap. */
extern void movmem(const void src[], void dest[], int n, int srcOff = 0, int destOff = 0);
/* The index of the character among n bytes, or -1. */
extern int memchr(const void block[], int c, int n, int blockOff = 0);
/* Sets n bytes to the character. */
extern void memset(void block[], int c, int n, int blockOff = 0);
/* Sets n bytes to the character. */
extern void setmem(void block[], int n, int c, int blockOff = 0);
/* Compares n bytes: below, equal to or above 0. */
extern int memcmp(const void block1[], const void block2[], int n, int off1 = 0, int off2 = 0);
/* Compares n bytes without regard to case. */
extern int memicmp(const void block1[], const void block2[], int n, int off1 = 0, int off2 = 0);
/* Copies src with its zero; the index of that zero in dest. */
extern int stpcpy(char dest[], const char src[], int destOff = 0, int srcOff = 0);
/* Appends src to the text in dest. */
extern void strcat(char dest[], const char src[], int destOff = 0, int srcOff = 0);
/* The index of the first c in text, or -1. */
extern int strchr(const char text[], int c, int textOff = 0);
/* Compares the texts: below, equal to or above 0. */
extern int strcmp(const char text1[], const char text2[], int off1 = 0, int off2 = 0);
/* Compares the texts without regard to case. */
extern int stricmp(const char text1[], const char text2[], int off1 = 0, int off2 = 0);
/* Compares the texts without regard to case. */
extern int strcmpi(const char text1[], const char text2[], int off1 = 0, int off2 = 0);
/* The length of text's first run of characters not in set. */
extern int strcspn(const char text[], const char set[], int textOff = 0, int setOff = 0);
/* Copies src with its zero into dest. */
extern void strcpy(char dest[], const char src[], int destOff = 0, int srcOff = 0);
/* The length of the text. */
extern int strlen(const char text[], int textOff = 0);
/* Turns A-Z into lower case. */
extern void strlwr(char text[], int textOff = 0);
/* Turns a-z into upper case. */
extern void strupr(char text[], int textOff = 0);
/* Appends at most n characters of src, and a zero. */
extern void strncat(char dest[], const char src[], int n, int destOff = 0, int srcOff = 0);
/* Compares at most n characters. */
extern int strncmp(const char text1[], const char text2[], int n, int off1 = 0, int off2 = 0);
/* Compares at most n characters without regard to case. */
extern int strncmpi(const char text1[], const char text2[], int n, int off1 = 0, int off2 = 0);
/* Compares at most n characters without regard to case. */
extern int strnicmp(const char text1[], const char text2[], int n, int off1 = 0, int off2 = 0);
/* Writes n characters: those of src, then zeros. */
extern void strncpy(char dest[], const char src[], int n, int destOff = 0, int srcOff = 0);
/* Sets at most n characters of the text to c. */
extern void strnset(char text[], int c, int n, int textOff = 0);
/* The index of text's first character in set, or -1. */
extern int strpbrk(const char text[], const char set[], int textOff = 0, int setOff = 0);
/* The length of text's first run of characters in set. */
extern int strspn(const char text[], const char set[], int textOff = 0, int setOff = 0);
/* The index of pattern in text, or -1. */
extern int strstr(const char text[], const char pattern[], int textOff = 0, int patternOff = 0);
/* The index of the last c in text, or -1. */
extern int strrchr(const char text[], int c, int textOff = 0);
/* Reverses the text. */
extern void strrev(char text[], int textOff = 0);
/* Sets every character of the text to c. */
extern void strset(char text[], int c, int textOff = 0);
