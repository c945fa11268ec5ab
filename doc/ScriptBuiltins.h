/* Built-in constants, variables and functions: every script gets these declarations. */
#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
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
extern void GetMemory(const void data[], int count, unsigned long address, int space);
/* Writes count units from the array. */
extern void SetMemory(const void data[], int count, unsigned long address, int space);
extern void InitCOM(int p1, unsigned long p2, int p3, int p4, int p5, int p6);
extern void SendCOM(int p1, unsigned char p2, int p3);
extern unsigned char ReceiveCOM(int p1, int p2);
extern unsigned char StatusCOM(int p1);
extern unsigned long API(const char p1[], ...);
extern unsigned long LoadLibrary(const char p1[]);
extern void FreeLibrary(unsigned long p1);
extern unsigned long CallLibraryFunction(unsigned long p1, const char p2[], ...);
extern int ExecMenu(const char p1[], const char p2[], int p3);
extern void ExitProgram(void);
extern void WaitSendMessage(int p1, unsigned int p2, unsigned long p3);
extern void WaitGetMessage(int p1);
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
extern float sin(float p1);
extern float asin(float p1);
extern float cos(float p1);
extern float acos(float p1);
extern float tan(float p1);
extern float tanh(float p1);
extern float atan(float p1);
extern float log(float p1);
extern float log10(float p1);
extern float sqrt(float p1);
extern float ceil(float p1);
extern float floor(float p1);
extern float exp(float p1);
extern float fabs(float p1);
extern float fmod(float p1, float p2);
extern float frexp(float p1, const int p2[]);
extern long abs(long p1);
extern float pow(float p1, float p2);
extern float pow10(int p1);
extern int isalnum(unsigned char p1);
extern int isalpha(unsigned char p1);
extern int isascii(unsigned char p1);
extern int iscntrl(unsigned char p1);
extern int isdigit(unsigned char p1);
extern int isgraph(unsigned char p1);
extern int islower(unsigned char p1);
extern int isprint(unsigned char p1);
extern int ispunct(unsigned char p1);
extern int isspace(unsigned char p1);
extern int isupper(unsigned char p1);
extern int isxdigit(unsigned char p1);
extern int toascii(unsigned char p1);
extern int tolower(unsigned char p1);
extern int toupper(unsigned char p1);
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
extern unsigned int inport(unsigned int p1);
extern unsigned char inportb(unsigned int p1);
extern void outport(unsigned int p1, unsigned int p2);
extern void outportb(unsigned int p1, unsigned char p2);
extern int peek(unsigned int p1, unsigned int p2);
extern unsigned char peekb(unsigned int p1, unsigned int p2);
extern void poke(unsigned int p1, unsigned int p2, int p3);
extern void pokeb(unsigned int p1, unsigned int p2, unsigned char p3);
extern int unlink(const char p1[]);
extern int chsize(long p1, long p2);
extern int close(long p1);
extern int creat(const char p1[], int p2);
extern int creatnew(const char p1[], int p2);
extern int creattemp(char p1[260], int p2);
extern int dup(long p1);
extern int dup2(long p1, long p2);
extern int eof(long p1);
extern long filelength(long p1);
extern unsigned long getftime(long p1);
extern int setftime(long p1, unsigned long p2);
extern int isatty(long p1);
extern int lock(long p1, long p2, long p3);
extern int unlock(long p1, long p2, long p3);
extern int locking(long p1, int p2, long p3);
extern long lseek(long p1, long p2, int p3);
extern int open(const char p1[], int p2);
extern int read(long p1, void p2[1], int p3);
extern int write(long p1, const void p2[], int p3);
extern int rename(const char p1[], const char p2[]);
extern int setmode(long p1, int p2);
extern long tell(long p1);
extern void printf(const char p1[], ...);
extern void _printf(const char p1[], ...);
extern void sprintf(char p1[], const unsigned char p2[], ...);
extern void clearerr(unsigned long p1);
extern int fclose(unsigned long p1);
extern unsigned long fdopen(long p1, const char p2[]);
extern int feof(unsigned long p1);
extern int ferror(unsigned long p1);
extern int fflush(unsigned long p1);
extern int fgetc(unsigned long p1);
extern int fgets(char p1[], int p2, unsigned long p3);
extern int fileno(unsigned long p1);
extern unsigned long fopen(const char p1[], const char p2[]);
extern int fprintf(unsigned long p1, const char p2[], ...);
extern int fputc(int p1, unsigned long p2);
extern int fputs(const char p1[], unsigned long p2);
extern int fread(void p1[], int p2, int p3, unsigned long p4);
extern unsigned long freopen(const char p1[], const char p2[], unsigned long p3);
extern int fscanf(unsigned long p1, const char p2[], ...);
extern int fseek(unsigned long p1, long p2, int p3);
extern long ftell(unsigned long p1);
extern int fwrite(const void p1[], int p2, int p3, unsigned long p4);
extern int getc(unsigned long p1);
extern int getw(unsigned long p1);
extern int putc(int p1, unsigned long p2);
extern int putw(int p1, unsigned long p2);
extern void rewind(unsigned long p1);
extern int scanf(const char p1[], ...);
extern int pscanf(const char p1[], const char p2[], ...);
extern int sscanf(const char p1[], const char p2[], ...);
extern void gettime(int p1[4]);
extern void getdate(int p1[3]);
extern unsigned long difftime(const int p1[4], const int p2[4]);
extern void exit(void);
extern int exec(const char p1[], const char p2[], const char p3[], int p4);
extern float atof(const char p1[]);
extern int atoi(const char p1[]);
extern int _fullpath(char p1[260], const char p2[]);
extern int getenv(const char p1[], char p2[]);
extern void itoa(int p1, char p2[17], int p3);
extern void ltoa(long p1, char p2[33], int p3);
extern int putenv(const char p1[]);
extern int rand(void);
extern int random(int p1);
extern void randomize(void);
extern void srand(unsigned int p1);
extern long strtol(const char p1[], int p2[], int p3, int off4 = 0);
extern unsigned long strtoul(const char p1[], int p2[], int p3, int off4 = 0);
extern void ultoa(unsigned long p1, char p2[33], int p3);
extern int memccpy(void p1[], const void p2[], int p3, int p4, int off5 = 0, int off6 = 0);
extern void memcpy(void p1[], const void p2[], int p3, int off4 = 0, int off5 = 0);
extern void memmove(void p1[], const void p2[], int p3, int off4 = 0, int off5 = 0);
extern void movmem(const void p1[], void p2[], int p3, int off4 = 0, int off5 = 0);
extern int memchr(const void p1[], int p2, int p3, int off4 = 0);
extern void memset(void p1[], int p2, int p3, int off4 = 0);
extern void setmem(void p1[], int p2, int p3, int off4 = 0);
extern int memcmp(const void p1[], const void p2[], int p3, int off4 = 0, int off5 = 0);
extern int memicmp(const void p1[], const void p2[], int p3, int off4 = 0, int off5 = 0);
extern int stpcpy(char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern void strcat(char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strchr(const char p1[], int p2, int off3 = 0);
extern int strcmp(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int stricmp(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strcmpi(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strcspn(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern void strcpy(char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strlen(const char p1[], int off2 = 0);
extern void strlwr(char p1[], int off2 = 0);
extern void strupr(char p1[], int off2 = 0);
extern void strncat(char p1[], const char p2[], int p3, int off4 = 0, int off5 = 0);
extern int strncmp(const char p1[], const char p2[], int p3, int off4 = 0, int off5 = 0);
extern int strncmpi(const char p1[], const char p2[], int p3, int off4 = 0, int off5 = 0);
extern int strnicmp(const char p1[], const char p2[], int p3, int off4 = 0, int off5 = 0);
extern void strncpy(char p1[], const char p2[], int p3, int off4 = 0, int off5 = 0);
extern void strnset(char p1[], int p2, int p3, int off4 = 0);
extern int strpbrk(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strspn(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strstr(const char p1[], const char p2[], int off3 = 0, int off4 = 0);
extern int strrchr(const char p1[], int p2, int off3 = 0);
extern void strrev(char p1[], int off2 = 0);
extern void strset(char p1[], int p2, int off3 = 0);
