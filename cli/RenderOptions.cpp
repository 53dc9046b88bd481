// Parsing of the veltrax-render command line.
#include "cli/RenderOptions.h"

#include "framework/ByteSize.h"
#include "render/settings/RenderDoc.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
// Turns argv into a VRenderOptions, or refuses a wrong call with a one-line reason, without
// opening any file. ParseRenderOptions goes through the arguments from left to right and stores
// values as it meets them; combinations are checked only after the last one, so options may come
// in any order. ParseSide reads one side of a size, and HasPictureExtension decides which names a
// render may write. After a false result the options can be partly filled and should not be used.
bool ParseSide(const char* text, int& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Text without digits leaves end at the start. A number too large for long comes back as the
    // largest long and so fails the range test, which also makes the cast to int below lossless.
    if (end == text || v < kMinRenderSide || v > kMaxRenderSide) return false;
    value = int(v);
    // An x may follow the number because the width is parsed in place: for 640x480 the first call
    // stops at the x, the second at the end of the string.
    return end && (*end == '\0' || *end == 'x' || *end == 'X');
}
} // namespace

bool HasPictureExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so out.jpg/scene has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes beyond ASCII have where char is signed.
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// The size limits are inserted from the constants that ParseSide tests, so the help text and the
// parser cannot disagree about them.
std::string RenderUsage() {
    return std::string(
               "usage: veltrax-render WORKSPACE.WSP [options]\n"
               "       veltrax-render --info FILE [--json]\n"
               "       veltrax-render --import-obj MODEL.obj --out INSTALLATION/WORKSPCE/NEW.WSP\n"
               "       veltrax-render --export-obj WORKSPACE.WSP --out MODEL.obj\n"
               "       veltrax-render WORKSPACE.WSP --band I/N [options]\n"
               "       veltrax-render --merge PART... --out FILE.JPG [--stats]\n"
               "Renders the first Camera view's camera of a workspace to a JPEG picture.\n"
               "  --camera NAME   render this camera instead\n"
               "  --out FILE.JPG  write the picture here (default: IMAGE/<workspace>.JPG)\n"
               "  --threads N     trace rows on N threads (default: all cores)\n"
               "  --size WxH      picture size (") +
           std::to_string(kMinRenderSide) + " to " + std::to_string(kMaxRenderSide) +
           " each), overriding the render settings\n"
           "  --keep-dump     keep the lossless .DMP dump beside the picture\n"
           "  --octree-memory SIZE  memory the octree build may hold, e.g. 512M or 4G\n"
           "                  (default 1G); past it nodes stay leaves and --stats says so\n"
           "  --estimate      print the expected render time (last line: estimate: SECONDS s)\n"
           "                  from a sample of rays, and render nothing\n"
           "  --stats         print the render statistics at the end\n"
           "  --info FILE     print a summary of any document (workspace, form, settings)\n"
           "  --json          with --info or --stats: print JSON\n"
           "  --import-obj    make a new workspace (forms, materials, camera, light) of an OBJ "
           "model\n"
           "  --export-obj    write a workspace's forms as an OBJ model with an MTL file beside "
           "it\n"
           "  --band I/N      render the I-th of N bands of rows (of about equal cost) into a\n"
           "                  partial result beside the picture: <picture>.band-I-of-N.part\n"
           "  --merge PART... merge a complete set of partial results into the picture a\n"
           "                  single render gives (stars and statistics included)\n"
           "  --help          show this text\n"
           "The camera is the first Camera view's workspace camera, else the first camera.\n"
           "Settings, forms and materials are found below the installation that holds the\n"
           "workspace's WORKSPCE directory, else below the program's own directory.\n"
           "Exit codes: 0 done, 1 the picture could not be written, 2 wrong command line,\n"
           "3 missing or unreadable file, 4 damaged file, 5 no camera.\n";
}

bool ParseRenderOptions(int argc, char** argv, VRenderOptions& o, std::string& error) {
    // Advances the caller's loop index, so the value is not read again as an option. Whatever
    // comes next is taken, even if it begins with a dash; only the end of the arguments is an
    // error.
    auto needValue = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = nullptr;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            o.help = true;
        } else if (!std::strcmp(a, "--camera")) {
            if (!(v = needValue(i, a))) return false;
            o.camera = v;
        } else if (!std::strcmp(a, "--out")) {
            if (!(v = needValue(i, a))) return false;
            o.out = v;
        } else if (!std::strcmp(a, "--threads")) {
            if (!(v = needValue(i, a))) return false;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            // The test of *end refuses trailing characters, as in 8x. Zero is refused as well, so
            // all cores can be chosen only by leaving the option out.
            if (end == v || *end || n < 1 || n > 1024) {
                error = "--threads needs a number from 1 to 1024";
                return false;
            }
            o.threads = int(n);
        } else if (!std::strcmp(a, "--size")) {
            if (!(v = needValue(i, a))) return false;
            const char* x = std::strpbrk(v, "xX");
            // ParseSide accepts an x after its number, so the height alone would let 640x480x2
            // pass; the search for a second x refuses it.
            if (!x || !ParseSide(v, o.width) || !ParseSide(x + 1, o.height) ||
                std::strpbrk(x + 1, "xX")) {
                error = "--size needs WIDTHxHEIGHT, each from " + std::to_string(kMinRenderSide) +
                        " to " + std::to_string(kMaxRenderSide) + ", for example 640x480";
                return false;
            }
        } else if (!std::strcmp(a, "--octree-memory")) {
            if (!(v = needValue(i, a))) return false;
            if (!ParseByteSize(v, o.octreeMemory)) {
                error = "--octree-memory needs a size such as 512M or 4G";
                return false;
            }
        } else if (!std::strcmp(a, "--estimate")) {
            o.estimate = true;
        } else if (!std::strcmp(a, "--keep-dump")) {
            o.keepDump = true;
        } else if (!std::strcmp(a, "--stats")) {
            o.stats = true;
        } else if (!std::strcmp(a, "--json")) {
            o.json = true;
        } else if (!std::strcmp(a, "--info")) {
            if (!(v = needValue(i, a))) return false;
            o.info = v;
        } else if (!std::strcmp(a, "--import-obj")) {
            if (!(v = needValue(i, a))) return false;
            o.importObj = v;
        } else if (!std::strcmp(a, "--export-obj")) {
            if (!(v = needValue(i, a))) return false;
            o.exportObj = v;
        } else if (!std::strcmp(a, "--band")) {
            if (!(v = needValue(i, a))) return false;
            char* end = nullptr;
            const long index = std::strtol(v, &end, 10);
            // For 2/8 the first call stops at the slash and the second reads 8. A missing slash or
            // an empty count gives 0, which the next test refuses.
            const long count = *end == '/' ? std::strtol(end + 1, &end, 10) : 0;
            // With index at most count and count at most 30000, both fit an int. Band numbers
            // start at 1, which leaves 0 in the options to mean that no band was asked for.
            if (*end || index < 1 || count < 1 || index > count || count > 30000) {
                error = "--band needs I/N, the I-th of N bands (1 <= I <= N), for example 2/8";
                return false;
            }
            o.band = int(index);
            o.bands = int(count);
        } else if (!std::strcmp(a, "--merge")) {
            // Takes names up to the next argument that begins with two dashes, so in --merge
            // a.part b.part --out x.jpg the option --out is still parsed normally.
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                o.merge.push_back(argv[++i]);
            if (o.merge.empty()) {
                error = "--merge needs the partial results to merge";
                return false;
            }
        } else if (a[0] == '-' && a[1]) {
            // A lone dash does not come here; it is treated as a workspace name.
            error = std::string("unknown option ") + a;
            return false;
        } else if (o.workspace.empty()) {
            o.workspace = a;
        } else {
            error = std::string("more than one workspace named: ") + a;
            return false;
        }
    }
    // Neither command has a default output name, unlike a render, which can derive one from the
    // workspace.
    if ((!o.importObj.empty() || !o.exportObj.empty()) && o.out.empty()) {
        error = "--import-obj and --export-obj need --out";
        return false;
    }
    // The workspace is not named on a merge's command line but filled in later from the parts, and
    // a merge cannot itself be one band.
    if (!o.merge.empty() && (o.out.empty() || !o.workspace.empty() || o.band)) {
        error = "--merge takes the partial results and --out FILE.JPG, no workspace";
        return false;
    }
    if (o.band && o.estimate) {
        error = "--band renders its rows; --estimate renders nothing";
        return false;
    }
    // Asking for help, or any command that brings its own input file, makes the workspace
    // unnecessary.
    if (!o.help && o.workspace.empty() && o.info.empty() && o.importObj.empty() &&
        o.exportObj.empty() && o.merge.empty()) {
        error = "no workspace named";
        return false;
    }
    // A render writes pictures only: never a dump, a document or a name without extension.
    const bool rendering = o.info.empty() && o.importObj.empty() && o.exportObj.empty();
    // Bands and merges count as rendering here, while an import or export names a .WSP or .obj
    // file and is exempt. An empty name passes because the default name is made later.
    if (rendering && !o.out.empty() && !HasPictureExtension(o.out)) {
        error = "--out needs a picture name ending in .jpg, .jpeg or .png: " + o.out;
        return false;
    }
    return true;
}
