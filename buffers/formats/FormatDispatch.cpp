// The format-number switch of loading and saving, for the formats whose readers live here.
#include "buffers/formats/FormatDispatch.h"

#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/HoltekOtp.h"
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/Jedec.h"
#include "buffers/formats/MotorolaS.h"
#include "buffers/formats/Pof.h"

namespace {

// For the readers and writers that answer bool. ReadJedecFile gives a FormatOutcome itself and is
// passed through unchanged.
FormatOutcome Outcome(bool ok)
{
    return ok ? FormatOutcome::Done : FormatOutcome::Failed;
}

} // namespace

// binaryStart reaches only the binary reader, and loadOffset only the Intel HEX, Motorola S and
// Holtek readers; POF and JEDEC get neither. An unknown number gives NotHandled with fd untouched,
// so it is still open for the caller.
FormatOutcome ReadDataFile(uint16_t format, int fd, FormatStore& store, FormatReport& report,
                           uint32_t binaryStart, uint32_t loadOffset)
{
    switch (format) {
    case kFormatIntelHex:
    case kFormatPrg: // read exactly as Intel HEX
        return Outcome(ReadIntelHexFile(fd, store, report, loadOffset));
    case kFormatBinary:
        return Outcome(ReadBinaryFile(fd, store, report, binaryStart));
    case kFormatMotorolaS:
        return Outcome(ReadMotorolaSFile(fd, store, report, loadOffset));
    case kFormatPof:
        return Outcome(ReadPofFile(fd, store, report));
    case kFormatJedec:
        return ReadJedecFile(fd, store, report);
    case kFormatHoltekOtp:
        // The handle carries no name, so the file name is taken from the report.
        return Outcome(ReadHoltekOtpFile(fd, report.FileName(), store, report, loadOffset));
    default:
        return FormatOutcome::NotHandled;
    }
}

// NotHandled means that no writer ran and nothing was created at path, unlike Failed, which comes
// from a writer.
FormatOutcome WriteDataFile(uint16_t format, const std::string& path, FormatStore& store, uint32_t first,
                            uint32_t last, FormatReport& report)
{
    switch (format) {
    case kFormatIntelHex:
    case kFormatPrg: {
        HexWriteMode mode;
        // The last unit alone decides: with two-byte units 7FFF gives FFFE and stays standard,
        // while 8000 gives 10000 and needs extended records.
        mode.extended = NeedsExtendedIntelHex(store.UnitSize(), last);
        mode.prg = format == kFormatPrg;
        return Outcome(WriteIntelHexFile(path, store, first, last, mode, report));
    }
    case kFormatBinary:
        return Outcome(WriteBinaryFile(path, store, first, last, report));
    case kFormatMotorolaS:
        return Outcome(WriteMotorolaSFile(path, store, first, last, report));
    case kFormatPof:
        return Outcome(WritePofFile(path, store, first, last, report));
    case kFormatJedec:
        return Outcome(WriteJedecFile(path, store, first, last, report));
    default: // Holtek OTP files are read only
        return FormatOutcome::NotHandled;
    }
}
