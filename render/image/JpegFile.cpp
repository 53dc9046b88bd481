// JPEG compression and decompression with libjpeg, with its fatal errors turned into
// failures of the one operation.
//
// libjpeg reports a fatal error by calling error_exit, whose default ends the process. Ours
// jumps back (longjmp) to the function that started the library call. Those functions keep
// every piece of state in a job structure owned by their caller and hold no objects with
// destructors, so the jump skips nothing that needs cleaning up.
#include "render/image/JpegFile.h"

#include "framework/AtomicFile.h"
#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "render/image/DumpFile.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Trace messages are not printed; warnings are not printed either, but those that say the
// data is damaged (it ends early, or is corrupt where it is) are kept for the caller.
void OutputMessage(j_common_ptr) {}

bool IsDamageWarning(int code) {
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

void InstallErrorManager(j_common_ptr cinfo, ErrorManager& err) {
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
}

void ShowMessage(VShell& shell, const std::string& text) {
    shell.MessageBox(text, VMessageButtons::Ok, VMessageIcon::Exclamation);
}

// ---- Decompression ----

enum class DecodeFailure { None, Library, TooLarge, Implausible, TooManyScans, OutOfMemory };

// A progressive file makes libjpeg process the whole picture once per scan, so a small
// hostile file with thousands of scans costs minutes; real files have about ten.
constexpr int kMaxScans = 500;

// Huffman-coded data spends at least one bit on every 8 x 8 block of the fullest component
// (even a flat grey picture in a progressive file), so a picture of P pixels cannot come
// from fewer than P / 512 bytes. A header claiming more is refused before anything is
// allocated for it.
constexpr uint64_t kMaxPixelsPerByte = 512;

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    VImage* image;       // null: decode through one row and keep no pixels
    uint64_t sourceSize; // bytes of compressed data the source holds
    size_t maxPixels;
    void (*setSource)(j_decompress_ptr, void*);
    void* sourceContext;
    DecodeFailure failure;
    JDIMENSION width;
    JDIMENSION height;
    char message[JMSG_LENGTH_MAX];
    char damage[JMSG_LENGTH_MAX]; // the first warning that the data is damaged
};

// Keeps the first damage warning; libjpeg counts every warning.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages
    auto* job = static_cast<DecodeJob*>(cinfo->client_data);
    if (job && !job->damage[0] && IsDamageWarning(cinfo->err->msg_code))
        (*cinfo->err->format_message)(cinfo, job->damage);
    cinfo->err->num_warnings++;
}

bool FitsLimit(JDIMENSION width, JDIMENSION height, size_t maxPixels) {
    return width <= 0xFFFF && height <= 0xFFFF && uint64_t(width) * height <= maxPixels;
}

// Ends the decompression of a file with too many scans.
void LimitScans(j_common_ptr common) {
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > kMaxScans) {
        static_cast<DecodeJob*>(cinfo->client_data)->failure = DecodeFailure::TooManyScans;
        (*common->err->error_exit)(common);
    }
}

// Runs libjpeg's decompression into job->image. Only trivially destructible locals here.
bool RunDecode(DecodeJob* job) {
    j_decompress_ptr cinfo = &job->cinfo;
    InstallErrorManager(reinterpret_cast<j_common_ptr>(cinfo), job->err);
    job->err.pub.emit_message = EmitMessage;
    if (setjmp(job->err.jump)) {
        if (job->failure == DecodeFailure::None) job->failure = DecodeFailure::Library;
        (*job->err.pub.format_message)(reinterpret_cast<j_common_ptr>(cinfo), job->message);
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->client_data = job;
    job->progress.progress_monitor = LimitScans;
    cinfo->progress = &job->progress;
    job->setSource(cinfo, job->sourceContext);
    jpeg_read_header(cinfo, TRUE);

    // The size comes from the file: refuse it before libjpeg or we allocate for it.
    job->width = cinfo->image_width;
    job->height = cinfo->image_height;
    if (!FitsLimit(cinfo->image_width, cinfo->image_height, job->maxPixels)) {
        job->failure = DecodeFailure::TooLarge;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (uint64_t(cinfo->image_width) * cinfo->image_height > job->sourceSize * kMaxPixelsPerByte) {
        job->failure = DecodeFailure::Implausible;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Greyscale stays greyscale, everything else is converted to RGB; no quantisation.
    bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    cinfo->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    cinfo->quantize_colors = FALSE;
    jpeg_start_decompress(cinfo);

    job->width = cinfo->output_width;
    job->height = cinfo->output_height;
    if (!FitsLimit(cinfo->output_width, cinfo->output_height, job->maxPixels)) {
        job->failure = DecodeFailure::TooLarge;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (cinfo->output_components != (grey ? 1 : 3)) ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);

    if (job->image) {
        try {
            job->image->Create(uint16_t(cinfo->output_width), uint16_t(cinfo->output_height));
        } catch (...) {
            job->failure = DecodeFailure::OutOfMemory;
            jpeg_destroy_decompress(cinfo);
            return false;
        }
    }
    // Without a picture every row goes through this one buffer.
    JSAMPROW scratch = nullptr;
    if (grey || !job->image)
        scratch = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              cinfo->output_width * (grey ? 1 : 3), 1)[0];

    // Each delivered row fills the next row of the picture.
    while (cinfo->output_scanline < cinfo->output_height) {
        int currentRow = int(cinfo->output_scanline);
        uint8_t* target = job->image ? job->image->Row(currentRow) : nullptr;
        JSAMPROW row = target && !grey ? target : scratch;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        if (grey && target) {
            for (JDIMENSION x = 0; x < cinfo->output_width; ++x)
                target[3 * x] = target[3 * x + 1] = target[3 * x + 2] = scratch[x];
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

struct MemorySource {
    const uint8_t* data;
    size_t size;
};

void SetMemorySource(j_decompress_ptr cinfo, void* context) {
    auto* source = static_cast<MemorySource*>(context);
    jpeg_mem_src(cinfo, source->data, static_cast<unsigned long>(source->size));
}

void SetFileSource(j_decompress_ptr cinfo, void* context) {
    jpeg_stdio_src(cinfo, static_cast<FILE*>(context));
}

// Decodes through the given source, into image unless it is null. On success the warning
// that the data is damaged, if any, goes into damage.
bool Decode(VImage* image, void (*setSource)(j_decompress_ptr, void*), void* context,
            uint64_t sourceSize, size_t maxPixels, std::string& error, std::string& damage,
            VImageSize* size = nullptr) {
    auto job = std::make_unique<DecodeJob>(); // zeroed: nothing created yet
    job->image = image;
    job->sourceSize = sourceSize;
    job->maxPixels = maxPixels;
    job->setSource = setSource;
    job->sourceContext = context;
    bool ok = RunDecode(job.get());
    if (size)
        *size = {uint16_t(std::min<JDIMENSION>(job->width, 0xFFFF)),
                 uint16_t(std::min<JDIMENSION>(job->height, 0xFFFF))};
    if (ok) {
        damage = job->damage;
        return true;
    }
    switch (job->failure) {
    case DecodeFailure::TooLarge:
        error = "its picture of " + std::to_string(job->width) + " x " +
                std::to_string(job->height) + " pixels is too large";
        break;
    case DecodeFailure::Implausible:
        error = "its " + std::to_string(sourceSize) + " bytes cannot hold the picture of " +
                std::to_string(job->width) + " x " + std::to_string(job->height) +
                " pixels its header claims";
        break;
    case DecodeFailure::TooManyScans:
        error = "it has more than " + std::to_string(kMaxScans) + " scans";
        break;
    case DecodeFailure::OutOfMemory:
        error = "there is not enough memory";
        break;
    default:
        error = job->message;
        break;
    }
    return false;
}

/// Opens a picture through the one opener for user-named files, as a stdio stream.
FILE* OpenPicture(const std::string& path, uint64_t& size, std::string& error) {
    try {
        VOpenedFile file = OpenRegularFile(path, UINT64_MAX);
        size = file.size;
        FILE* stream = ::fdopen(file.handle.Get(), "rb");
        if (!stream) {
            error = std::strerror(errno);
            return nullptr;
        }
        file.handle.Release();
        return stream;
    } catch (const VFileError& e) {
        error = VFileError::Describe(e.GetCause(), e.Errno());
        return nullptr;
    }
}

// ---- Compression ----

constexpr size_t kOutputBufferSize = 64 * 1024;

enum class EncodeFailure { None, Library, Write, DumpRead };

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    jpeg_destination_mgr dest;
    VAtomicFile* picture;
    FILE* dump;
    uint16_t width;
    uint16_t height;
    int quality;
    EncodeFailure failure;
    int error; // errno of a failed write or read
    char message[JMSG_LENGTH_MAX];
    JOCTET buffer[kOutputBufferSize];
};

EncodeJob* JobOf(j_compress_ptr cinfo) {
    return static_cast<EncodeJob*>(cinfo->client_data);
}

void InitDestination(j_compress_ptr cinfo) {
    EncodeJob* job = JobOf(cinfo);
    job->dest.next_output_byte = job->buffer;
    job->dest.free_in_buffer = kOutputBufferSize;
}

// Writes size bytes of the buffer or ends the compression with a write error.
void WriteOut(j_compress_ptr cinfo, size_t size) {
    EncodeJob* job = JobOf(cinfo);
    if (!job->picture->Write(job->buffer, size)) {
        job->failure = EncodeFailure::Write;
        job->error = errno;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    WriteOut(cinfo, kOutputBufferSize); // libjpeg hands over the whole buffer here
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    WriteOut(cinfo, kOutputBufferSize - JobOf(cinfo)->dest.free_in_buffer);
}

// Compresses the rows of job->dump (positioned after its header) into job->picture. Only
// trivially destructible locals here.
bool RunEncode(EncodeJob* job) {
    j_compress_ptr cinfo = &job->cinfo;
    InstallErrorManager(reinterpret_cast<j_common_ptr>(cinfo), job->err);
    if (setjmp(job->err.jump)) {
        if (job->failure == EncodeFailure::None) job->failure = EncodeFailure::Library;
        (*job->err.pub.format_message)(reinterpret_cast<j_common_ptr>(cinfo), job->message);
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    cinfo->client_data = job;
    job->dest.init_destination = InitDestination;
    job->dest.empty_output_buffer = EmptyOutputBuffer;
    job->dest.term_destination = TermDestination;
    cinfo->dest = &job->dest;

    // Three 8-bit RGB components, the library's defaults for that input (standard Huffman
    // tables, 2x2 chroma subsampling, JFIF header), then the quality without forcing
    // baseline quantisation tables.
    cinfo->image_width = job->width;
    cinfo->image_height = job->height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->quality, FALSE);
    jpeg_start_compress(cinfo, TRUE);

    size_t rowBytes = 3 * size_t(job->width);
    JSAMPROW row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               JDIMENSION(rowBytes), 1)[0];
    // libjpeg asks for the rows in order; each comes straight from the dump.
    while (cinfo->next_scanline < cinfo->image_height) {
        if (std::fread(row, 1, rowBytes, job->dump) != rowBytes) {
            job->failure = EncodeFailure::DumpRead;
            job->error = std::ferror(job->dump) ? errno : 0;
            jpeg_destroy_compress(cinfo);
            return false;
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

std::string DumpIncomplete(const std::string& dumpPath) {
    return "Can't read " + dumpPath + ", the dump file is incomplete.  Internal error.";
}

struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

} // namespace

bool DecodeJpeg(VImage& image, const uint8_t* data, size_t size, std::string& error,
                size_t maxPixels, std::string* damage) {
    MemorySource source{data, size};
    VImage decoded;
    std::string warning;
    if (!Decode(&decoded, SetMemorySource, &source, size, maxPixels, error, warning)) return false;
    image = std::move(decoded);
    if (damage) *damage = warning;
    return true;
}

bool ReadJpeg(VImage& image, const std::string& path, VShell& shell, std::string* damage) {
    uint64_t size = 0;
    std::string error;
    FILE* file = OpenPicture(path, size, error);
    if (!file) {
        ShowMessage(shell, "Cant open " + path + " to read from.");
        return false;
    }
    FileCloser closer{file};
    std::string warning;
    VImage decoded;
    bool ok = Decode(&decoded, SetFileSource, file, size, kMaxImagePixels, error, warning);
    // A read error looks like the end of the file to libjpeg, which then completes the
    // picture with grey; it is a failure all the same.
    if (ok && std::ferror(file)) {
        ok = false;
        error = std::strerror(EIO);
    }
    if (!ok) {
        ShowMessage(shell, "Cant read " + path + ": " + error);
        return false;
    }
    image = std::move(decoded);
    if (damage) *damage = warning;
    return true;
}

VJpegCheck CheckJpegFile(const std::string& path) {
    VJpegCheck check;
    uint64_t size = 0;
    FILE* file = OpenPicture(path, size, check.error);
    if (!file) {
        check.opened = false;
        return check;
    }
    FileCloser closer{file};
    check.decoded = Decode(nullptr, SetFileSource, file, size, kMaxImagePixels, check.error,
                           check.damage, &check.size);
    if (check.decoded && std::ferror(file)) {
        check.decoded = false;
        check.error = std::strerror(EIO);
    }
    return check;
}

namespace {
/// Creates the picture's temporary file; null after the message when it cannot be.
std::unique_ptr<VAtomicFile> CreatePicture(const std::string& picturePath, VShell& shell) {
    try {
        return std::make_unique<VAtomicFile>(picturePath);
    } catch (const VFileError&) {
        ShowMessage(shell, "Can't open " + picturePath + " to write image to.");
        return nullptr;
    }
}

// Compresses the open dump into the picture. Takes ownership of dump.
bool Compress(const std::string& picturePath, VAtomicFile* picture, int quality, FILE* dump,
              uint64_t dumpSize, const std::string& dumpPath, VShell& shell) {
    FileCloser closer{dump};
    uint8_t header[kDumpHeaderSize];
    if (std::fread(header, 1, sizeof header, dump) != sizeof header) {
        ShowMessage(shell, DumpIncomplete(dumpPath));
        return false;
    }
    auto job = std::make_unique<EncodeJob>();
    job->width = uint16_t(header[0] | header[1] << 8);
    job->height = uint16_t(header[2] | header[3] << 8);
    // Check the whole dump is there before anything is compressed.
    if (dumpSize < kDumpHeaderSize + 3 * uint64_t(job->width) * job->height) {
        ShowMessage(shell, DumpIncomplete(dumpPath));
        return false;
    }
    job->picture = picture;
    job->dump = dump;
    job->quality = quality;

    if (!RunEncode(job.get())) {
        switch (job->failure) {
        case EncodeFailure::Write: {
            VFileError error = VFileError::FromErrno(job->error, picturePath);
            ShowMessage(shell, FileErrorMessage(error, false));
            break;
        }
        case EncodeFailure::DumpRead:
            if (job->error != 0)
                ShowMessage(shell,
                            FileErrorMessage(VFileError::FromErrno(job->error, dumpPath), true));
            else
                ShowMessage(shell, DumpIncomplete(dumpPath));
            break;
        default:
            ShowMessage(shell, "Can't write image to " + picturePath + ": " + job->message);
            break;
        }
        return false;
    }
    try {
        picture->Commit();
    } catch (const VFileError& e) {
        ShowMessage(shell, FileErrorMessage(e, false));
        return false;
    }
    return true;
}

void CantOpenDump(VShell& shell, const std::string& dumpPath) {
    ShowMessage(shell, "Can't open " + dumpPath + " to read from.  Internal error.");
}
} // namespace

bool WriteJpeg(const std::string& picturePath, int quality, const std::string& dumpPath,
               VShell& shell) {
    std::unique_ptr<VAtomicFile> picture = CreatePicture(picturePath, shell);
    if (!picture) return false;
    uint64_t size = 0;
    std::string error;
    FILE* dump = OpenPicture(dumpPath, size, error);
    if (!dump) {
        // The unfinished picture goes with picture's destructor: no empty file is left.
        CantOpenDump(shell, dumpPath);
        return false;
    }
    return Compress(picturePath, picture.get(), quality, dump, size, dumpPath, shell);
}

bool WriteJpegFromDump(const std::string& picturePath, int quality, int dumpDescriptor,
                       const std::string& dumpName, VShell& shell) {
    std::unique_ptr<VAtomicFile> picture = CreatePicture(picturePath, shell);
    if (!picture) return false;
    struct stat st {};
    FILE* dump = nullptr;
    if (::fstat(dumpDescriptor, &st) == 0) {
        // A descriptor of its own, with its own position, on the same file.
        int own = ::open(("/proc/self/fd/" + std::to_string(dumpDescriptor)).c_str(),
                         O_RDONLY | O_CLOEXEC);
        if (own < 0) own = ::dup(dumpDescriptor);
        if (own >= 0) {
            ::lseek(own, 0, SEEK_SET);
            dump = ::fdopen(own, "rb");
            if (!dump) ::close(own);
        }
    }
    if (!dump) {
        CantOpenDump(shell, dumpName);
        return false;
    }
    return Compress(picturePath, picture.get(), quality, dump, uint64_t(st.st_size), dumpName,
                    shell);
}
