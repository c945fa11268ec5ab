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
/* The width of the main window's work field, in pixels. */
extern const unsigned int WorkFieldWidth;
/* The height of the main window's work field, in pixels. */
extern const unsigned int WorkFieldHeight;
/* The programmer's name: "ZENTA" until the programmer hardware is selected. */
extern const char ApplName[];
extern const char DesktopName[];
extern const char SystemDir[];
/* The runtime's error number of the last failing call. */
extern int errno;
/* The file mode (O_TEXT or O_BINARY) of the files the scripts create; text and binary files are alike here. */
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
/* Waits that many microseconds of real time; the script goes on at the next poll of waiting scripts. */
extern void Wait(unsigned long microseconds);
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
/* Opens a stream window of that title, or finds the one open; its handle. */
extern unsigned long OpenStreamWindow(const char title[]);
/* Writes the formatted text to the stream window as it stands. */
extern void wprintf(unsigned long handle, const char format[], ...);
/* Waits for one character typed in the stream window (LastChar). */
extern void wgetchar(unsigned long handle);
/* The character, the byte or the refused character times 256 of the last input. */
extern int LastChar(unsigned long handle);
/* Waits for two hexadecimal digits typed in the stream window (LastChar). */
extern void wgethex(unsigned long handle);
/* Waits for a line typed in the stream window and ended with Enter (LastString). */
extern void wgetstring(unsigned long handle);
/* Copies the last input line into the array, terminated; its length. */
extern int LastString(unsigned long handle, char buffer[]);
/* Opens a user window of that title, or finds the one open; its handle. */
extern unsigned long OpenUserWindow(const char title[]);
/* Waits for the next event of the user window. */
extern void WaitWindowEvent(unsigned long handle);
/* The type of the event last handed to the script. */
extern int LastEvent(unsigned long handle);
/* The first value of the last event. */
extern int LastEventInt1(unsigned long handle);
/* The second value of the last event. */
extern int LastEventInt2(unsigned long handle);
/* The third value of the last event. */
extern int LastEventInt3(unsigned long handle);
/* The fourth value of the last event. */
extern int LastEventInt4(unsigned long handle);
/* Clears a stream or user window. */
extern void ClearWindow(unsigned long handle);
/* Brings the window to the top. */
extern void ActivateWindow(unsigned long handle);
/* Redraws the window. */
extern void UpdateWindow(unsigned long handle);
/* 0: drawings show at once; else only after UpdateWindow. */
extern void SetUpdateMode(unsigned long handle, int mode);
/* Adds a push button; its id (an equal button keeps its id). */
extern int AddButton(unsigned long handle, const char caption[], int x, int y, int width, int height);
/* Removes every button of the user window. */
extern void RemoveButtons(unsigned long handle);
/* The pen of lines and outlines. */
extern void SelectPen(unsigned long handle, unsigned long colour, int width, int style);
/* The brush of fills. */
extern void SelectBrush(unsigned long handle, unsigned long colour);
/* The font of DisplayTextF. */
extern void SelectFont(unsigned long handle, const char face[], int height);
/* Moves the drawing position. */
extern void MoveTo(unsigned long handle, int x, int y);
/* Draws a line from the drawing position, which moves to its end. */
extern void LineTo(unsigned long handle, int x, int y);
/* Draws the text in the window's font at a character cell. */
extern void DisplayText(unsigned long handle, const char text[], int column, int row);
/* Draws the text in the selected font at a pixel. */
extern void DisplayTextF(unsigned long handle, const char text[], int x, int y);
/* The colour of text written or drawn from now on. */
extern void SetTextColor(unsigned long handle, unsigned long colour);
/* The background colour; clears the picture to it. */
extern void SetBkColor(unsigned long handle, unsigned long colour);
/* 1: text drawn transparent; 2: on the background colour. */
extern void SetBkMode(unsigned long handle, int mode);
/* Fills the rectangle with the brush. */
extern void FillRect(unsigned long handle, int left, int top, int right, int bottom);
/* Draws the rectangle with the pen, filled with the brush. */
extern void Rectangle(unsigned long handle, int left, int top, int right, int bottom);
/* Frames the rectangle with the brush. */
extern void FrameRect(unsigned long handle, int left, int top, int right, int bottom);
/* Inverts the pixels of the rectangle. */
extern void InvertRect(unsigned long handle, int left, int top, int right, int bottom);
/* Draws the outline of the ellipse in the rectangle. */
extern void Curcuit(unsigned long handle, int left, int top, int right, int bottom);
/* Draws the ellipse in the rectangle with pen and brush. */
extern void Ellipse(unsigned long handle, int left, int top, int right, int bottom);
/* Draws lines through count points held as x, y pairs. */
extern void Polyline(unsigned long handle, const unsigned int points[4], int count);
/* Sets one pixel. */
extern void SetPixel(unsigned long handle, int x, int y, unsigned long colour);
/* The value of an expression of the shell's expression language (a float is truncated). */
extern unsigned long Expr(const char expression[]);
/* The value of an expression as a float. */
extern float FloatExpr(const char expression[]);
/* The address an expression gives, in any address space. */
extern unsigned long AddrExpr(const char expression[]);
/* One target step when the target is not running. */
extern void Step(void);
/* One source-level step when the target is not running. */
extern void HStep(void);
/* The 32-bit sum of every byte of the units start..end. */
extern unsigned long CheckSum(unsigned long start, unsigned long end, int space);
/* Redraws the status line and every window. */
extern void RedrawScreen(void);
/* Shows the current code address in every window. */
extern void Origin(void);
/* Shows the formatted text as it stands; 1 when answered with OK. */
extern int MessageBox(const char format[], ...);
/* Loads the desktop file. */
extern void LoadDesktop(const char name[]);
/* Loads the options file (refused while a programmer operation runs). */
extern void LoadOptions(const char name[]);
/* Saves the desktop file under the name, which it keeps only when the save succeeds. */
extern void SaveDesktop(const char name[]);
/* Saves the options file under the name, which it keeps only when the save succeeds. */
extern void SaveOptions(const char name[]);
/* Opens a window of the kind; its handle. */
extern unsigned long OpenWindow(int kind);
/* Closes the window. */
extern void CloseWindow(unsigned long handle);
/* The handle of the first window of the kind that is not minimised, else 0. */
extern unsigned long FindWindow(int kind);
/* Moves the window. */
extern void MoveWindow(unsigned long handle, int x, int y);
/* Sizes the window to that client area in pixels. */
extern void SetWindowSize(unsigned long handle, int width, int height);
/* The width of the client area in pixels. */
extern int GetWindowWidth(unsigned long handle);
/* The height of the client area in pixels. */
extern int GetWindowHeight(unsigned long handle);
/* Sizes the window to that many character cells. */
extern void SetWindowSizeT(unsigned long handle, int columns, int rows);
/* The window's font. */
extern void SetWindowFont(unsigned long handle, const char face[], int height);
/* Gives the window the focus and the control key of the letter. */
extern void WindowHotkey(unsigned long handle, int key);
/* Adds the expression to the Watches window. */
extern void AddWatch(const char expression[], int format);
/* Inspects the expression; the handle of the window it opened. */
extern unsigned int Inspect(const char expression[]);
/* Sets a code breakpoint at the address of space 0. */
extern void SetBreak(unsigned long address);
/* Clears the code breakpoint at the address of space 0. */
extern void ClearBreak(unsigned long address);
/* Sets code breakpoints over first..last of space 0 (both addresses are checked first). */
extern void SetBreaksRange(unsigned long first, unsigned long last);
/* Clears the code breakpoints over first..last of space 0. */
extern void ClearBreaksRange(unsigned long first, unsigned long last);
/* Clears every code breakpoint and redraws the windows. */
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
/* Lets the operator choose one of the zero-separated texts; its index or -1. */
extern int ExecMenu(const char caption[], const char items[], int selected);
extern void ExitProgram(void);
/* Sends a message to another program and waits until it has been taken. */
extern void WaitSendMessage(int channel, unsigned int messageInt, unsigned long messageLong);
/* Waits for a message on the channel; it lands in LastMessageInt and LastMessageLong. */
extern void WaitGetMessage(int channel);
/* Puts the caret at the column of the line. */
extern void GotoXY(int column, int line);
/* Moves the caret up that many lines. */
extern void Up(int count);
/* Moves the caret down that many lines. */
extern void Down(int count);
/* Moves the caret left that many columns. */
extern void Left(int count);
/* Moves the caret right that many columns. */
extern void Right(int count);
/* Puts the caret at the start of the text. */
extern void Tof(void);
/* Puts the caret at the end of the text. */
extern void Eof(void);
/* Puts the caret at the end of its line. */
extern void Eol(void);
/* Deletes the character before the caret, as the Backspace key. */
extern void BackSpace(void);
/* Breaks the line at the caret, as the Enter key (with auto-indent). */
extern void Cr(void);
/* Deletes that many lines from the caret's line on. */
extern void DelLine(int count);
/* Deletes that many characters at the caret; at a line's end it joins the next line. */
extern void DelChar(int count);
/* The character at the caret; 0 past the end of the line. */
extern char CurChar(void);
/* Copies the caret's line into the buffer. */
extern void GetLine(char buffer[]);
/* Moves the caret forward to the first character of the set, at the latest to the line's end. */
extern void ForwardTill(const char set[]);
/* Moves the caret forward to the first character not in the set. */
extern void ForwardTillNot(const char set[]);
/* Copies the word at the caret (or just before it) into the buffer. */
extern void _GetWord(char buffer[]);
/* Moves the caret to the previous word. */
extern void WordLeft(void);
/* Moves the caret to the next word. */
extern void WordRight(void);
/* Puts the caret on the first non-blank character of its line. */
extern void FirstWord(void);
/* Sets bookmark 1 to 10 at the caret. */
extern void SetMark(int mark);
/* Goes to bookmark 1 to 10. */
extern void GetMark(int mark);
/* Types the text at the caret (inserting or overwriting by the insert mode). */
extern void Text(const char text[]);
/* Starts marking a block at the caret: 1 lines, 2 column, 3 stream. */
extern void BlockBegin(int type);
/* Ends the marking of the block at the caret. */
extern void BlockEnd(void);
/* Unmarks the block. */
extern void BlockOff(void);
/* Copies the block to the clipboard. */
extern void BlockCopy(void);
/* Inserts a copy of the block at the caret. */
extern void BlockFastCopy(void);
/* Cuts the block to the clipboard. */
extern void BlockDelete(void);
/* Moves the block to the caret. */
extern void BlockMove(void);
/* Pastes the clipboard at the caret. */
extern void BlockPaste(void);
/* Searches from the caret (in the block when inBlock); 1 when found, the caret on the hit. */
extern int Search(const char pattern[], int inBlock);
/* Replaces the next hit from the caret, or all when all; the number of hits. */
extern unsigned long SearchReplace(const char pattern[], const char replacement[], int inBlock, int all);
/* Renames the window's file (nothing is saved). */
extern void SetFileName(const char name[]);
/* Copies the window's file name into the buffer. */
extern void GetFileName(char buffer[260]);
/* Saves the window's file; 1 when it was written. */
extern int SaveFile(void);
/* 1 when the text has changes not saved. */
extern int FileChanged(void);
/* Opens the file in an editor window; its handle, 0 when none opened. */
extern unsigned long OpenEditorWindow(const char name[]);
/* 1 when a symbol of that name exists, else 0. */
extern int FindSymbol(const char name[]);
/* Shows (1) or hides the window's toolbar. */
extern void SetToolbar(unsigned long handle, int on);
/* Shows (1) or hides the window's title bar. */
extern void SetCaption(unsigned long handle, int on);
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
/* Makes path the current directory; 0, or -1. */
extern int chdir(const char path[]);
/* The current directory of the drive (0 current, 3 C:) without its leading separator into dir; 0, or -1. */
extern int getcurdir(int drive, char dir[256]);
/* The first match of the pattern (0x10 in attributes: directories too) into the find block; 0, or -1. */
extern int findfirst(const char pattern[], char findBlock[272], int attributes);
/* The next match of the find block's search; 0, or -1 when there is none. */
extern int findnext(char findBlock[272]);
/* The match's attributes (0x01 read-only, 0x10 directory, 0x20 file). */
extern char _ff_attrib(const char findBlock[]);
/* The match's packed time (seconds / 2, minutes << 5, hours << 11). */
extern int _ff_time(const char findBlock[]);
/* The match's packed date (day, month << 5, years since 1980 << 9). */
extern int _ff_date(const char findBlock[]);
/* The match's size in bytes. */
extern long _ff_size(const char findBlock[]);
/* The match's name into name. */
extern void _ff_name(const char findBlock[272], char name[260]);
/* Splits path into its parts; flags of the parts found (1 wildcards, 2 extension, 4 name, 8 directory, 16 drive). */
extern int fnsplit(const char path[], char drive[3], char dir[256], char name[256], char ext[256]);
/* Joins the parts into path, cut to 259 characters. */
extern void fnmerge(char path[260], const char drive[], const char dir[], const char name[], const char ext[]);
/* The current directory into buffer (too short an array is reported). */
extern void getcwd(char buffer[259]);
/* The current drive: 2, C:. */
extern int getdisk(void);
/* 1 when the drive (2 for C:) is now the current one, else 0. */
extern int setdisk(int drive);
/* Makes a directory; 0, or -1. */
extern int mkdir(const char path[]);
/* Removes an empty directory; 0, or -1. */
extern int rmdir(const char path[]);
/* Finds the file in the current directory, then along PATH; 1 with its full path in result, or 0. */
extern int searchpath(const char name[], char result[260]);
/* Waits that many milliseconds inside the call, the windows served meanwhile. */
extern void delay(unsigned int milliseconds);
/* Free bytes of the drive (0 current, 3 C:), or 0xFFFFFFFF for another drive. */
extern unsigned long getdfree(int drive);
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
/* Deletes a file; 0, or -1. */
extern int unlink(const char path[]);
/* Cuts or extends the file to size bytes; 0, or -1. */
extern int chsize(long handle, long size);
/* Closes a handle; 0, or -1. */
extern int close(long handle);
/* Creates or empties a file for reading and writing (read-only without S_IWRITE); its handle, or -1. */
extern int creat(const char path[], int mode);
/* Creates a file that must not exist yet (attribute 1: read-only); its handle, or -1. */
extern int creatnew(const char path[], int attributes);
/* Creates a file of a new name in the directory in path, whose whole name goes into path; its handle, or -1. */
extern int creattemp(char path[260], int attributes);
/* A new handle of the same file, or -1. */
extern int dup(long handle);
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
