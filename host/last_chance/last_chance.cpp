#include "last_chance/last_chance.h"

#include <windows.h>

#include "last_chance/run_state.h"

namespace last_chance {

namespace {

char program[64] = "program";
ContextFunction volatile context_function = nullptr;
ClaimFunction volatile claim_function = nullptr;
bool installed = false;
// The thread that is reporting a crash, 0 while none is.
LONG volatile reporting_thread = 0;

// One line built on the stack: no allocation, no C runtime.
class Line {
public:
    void add(const char* text, int limit = 1000)
    {
        for (int i = 0; i < limit && text[i] != '\0' && length_ < sizeof text_; ++i) text_[length_++] = text[i];
    }
    void add_hex(DWORD value)
    {
        char digits[] = "0x00000000";
        for (int i = 9; i >= 2; --i, value >>= 4) digits[i] = "0123456789abcdef"[value & 15];
        add(digits);
    }
    void write()
    {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text_, DWORD(length_), &written, nullptr);
        length_ = 0;
    }

private:
    char text_[1200];
    unsigned length_ = 0;
};

// A fault in the context function: the crash line is out but for its end.
// Only the reporting thread's exceptions come here; every other exception
// goes on to the program's own handlers.
LONG WINAPI on_fault_while_reporting(EXCEPTION_POINTERS*)
{
    if (reporting_thread != LONG(GetCurrentThreadId())) return EXCEPTION_CONTINUE_SEARCH;
    Line line;
    line.add(" (no context: reading it faulted too)\n");
    line.write();
    stop_process(3);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception)
{
    if (const ClaimFunction claim = claim_function; claim && claim(exception))
        ExitThread(exception->ExceptionRecord->ExceptionCode);
    const LONG self = LONG(GetCurrentThreadId());
    const LONG earlier = InterlockedCompareExchange(&reporting_thread, self, 0);
    // A second crash while reporting one: on this thread end at once, on
    // another leave the end to the thread that reports.
    if (earlier == self) stop_process(3);
    if (earlier != 0) Sleep(INFINITE);

    Line line;

    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    line.add(program);
    line.add(": crashed: exception ");
    line.add_hex(record->ExceptionCode);
    line.add(" at ");
    line.add_hex(DWORD(reinterpret_cast<UINT_PTR>(record->ExceptionAddress)));
    // Out before the context function runs, in case that faults too.
    line.write();
    if (const ContextFunction context = context_function) {
        const char* text = context();
        if (text != nullptr && text[0] != '\0') {
            line.add(" (");
            line.add(text);
            line.add(")");
        }
    }
    line.add("\n");
    line.write();
    stop_process(3);
}

}  // namespace

void install(const char* program_name)
{
    if (program_name != nullptr) {
        unsigned i = 0;
        for (; program_name[i] != '\0' && i + 1 < sizeof program; ++i) program[i] = program_name[i];
        program[i] = '\0';
    }
    if (installed) return;
    installed = true;
    SetUnhandledExceptionFilter(on_unhandled_exception);
    // First in line, so that no handler of the program sees a fault of the
    // context function.
    AddVectoredExceptionHandler(1, on_fault_while_reporting);
}

void set_context(ContextFunction context) { context_function = context; }

void set_claim(ClaimFunction claim) { claim_function = claim; }

bool reinstall()
{
    if (!installed) return false;
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(on_unhandled_exception);
    return previous != on_unhandled_exception;
}

}  // namespace last_chance
