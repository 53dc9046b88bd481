// The Wavefront OBJ and MTL reader: a single pass over the text, one line at a time.
#include "edit/ObjReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Carriage return counts as blank because LineReader splits at '\n' alone; in a file with CRLF
// endings the '\r' left at the end of each line would otherwise stick to the last word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// Walks the words of one line.
class LineCursor {
public:
    // The cursor holds a view, not a copy, so the words it hands out stay valid only as long as
    // the text behind the line does.
    explicit LineCursor(std::string_view line) : rest(line) {}

    /// The next word, or an empty view at the end of the line.
    std::string_view Word() {
        // Skips leading blanks, then takes characters up to the next blank and drops both from the
        // line. From "  v 1" it returns "v" and leaves " 1". With nothing left, i and j both reach
        // the end and the word is empty, as it is on every later call.
        size_t i = 0;
        while (i < rest.size() && IsBlank(rest[i]))
            ++i;
        size_t j = i;
        while (j < rest.size() && !IsBlank(rest[j]))
            ++j;
        std::string_view word = rest.substr(i, j - i);
        rest.remove_prefix(j);
        return word;
    }
    /// The rest of the line without surrounding blanks (names may hold spaces).
    std::string_view Rest() const {
        // Trims a copy of the view, so the cursor does not move.
        std::string_view r = rest;
        while (!r.empty() && IsBlank(r.front()))
            r.remove_prefix(1);
        while (!r.empty() && IsBlank(r.back()))
            r.remove_suffix(1);
        return r;
    }

private:
    std::string_view rest;
};

/// Splits text into lines, counting them and refusing overlong ones.
class LineReader {
public:
    // The file name is kept by reference for Fail, so the caller's string must outlive the reader.
    LineReader(std::string_view text, const std::string& fileName)
        : text(text), fileName(fileName) {}

    bool Next(std::string_view& line) {
        // After a last line without a newline, position is one past the end, hence >= rather than
        // ==. Text ending in a newline yields no extra empty line.
        if (position >= text.size()) return false;
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos) end = text.size();
        // Counted before the length check, so that Fail names the overlong line itself; the first
        // line is 1.
        ++number;
        // The length is that of the raw line, including any comment and carriage return.
        if (end - position > kObjMaxLineLength) Fail("line longer than 65536 characters");
        line = text.substr(position, end - position);
        position = end + 1;
        // A comment ends the statement; `#` inside a name is rare enough to give up.
        size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        return true;
    }
    [[noreturn]] void Fail(const std::string& problem) const {
        throw VObjError(fileName, number, problem);
    }
    int Number() const { return number; }

private:
    std::string_view text;
    const std::string& fileName;
    size_t position = 0;
    int number = 0;
};

// Accepts a word only if all of it is one finite number; "1.5x" fails because parsing stops before
// the end. `what` names the value in the message, which quotes at most 40 characters of the word.
double ParseNumber(std::string_view word, const LineReader& reader, const char* what) {
    if (word.empty()) reader.Fail(std::string("missing ") + what);
    // std::from_chars does not accept a leading plus sign.
    if (word.front() == '+') word.remove_prefix(1);
    double value = 0.0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The isfinite test is needed because std::from_chars reads "inf" and "nan" without an error.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        reader.Fail(std::string(what) + " \"" + std::string(word.substr(0, 40)) +
                    "\" is not a finite number");
    return value;
}

// The three reads are separate statements because the order in which function arguments are
// evaluated is not fixed, and each read advances the cursor. Words after the third are ignored.
CVector ParseTriple(LineCursor& cursor, const LineReader& reader, const char* what) {
    double x = ParseNumber(cursor.Word(), reader, what);
    double y = ParseNumber(cursor.Word(), reader, what);
    double z = ParseNumber(cursor.Word(), reader, what);
    return CVector(x, y, z);
}

/// An MTL colour: one value gives grey, three give a colour; `spectral` and `xyz` forms are
/// refused.
CVector ParseColour(LineCursor& cursor, const LineReader& reader, const char* what) {
    std::string_view first = cursor.Word();
    if (first == "spectral" || first == "xyz")
        reader.Fail(std::string(what) + " in " + std::string(first) + " form is not supported");
    double r = ParseNumber(first, reader, what);
    std::string_view second = cursor.Word();
    // One value stands for all channels: "Kd 0.5" gives (0.5, 0.5, 0.5). With exactly two values
    // the blue read below gets an empty word and fails as missing.
    if (second.empty()) return CVector(r, r, r);
    double g = ParseNumber(second, reader, what);
    double b = ParseNumber(cursor.Word(), reader, what);
    return CVector(r, g, b);
}

/// The position index of a face vertex "v", "v/t", "v//n" or "v/t/n", made 0-based.
uint32_t ParseFaceIndex(std::string_view word, size_t positionCount, const LineReader& reader) {
    // Without a slash, find gives npos and substr keeps the whole word. Whatever follows the first
    // slash is dropped unchecked.
    std::string_view number = word.substr(0, word.find('/'));
    long long index = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        reader.Fail("face vertex \"" + std::string(word.substr(0, 40)) + "\" is not an index");
    long long count = (long long)positionCount;
    // Positive indices count from 1 and negative ones back from the latest position. With 4
    // positions, 1 becomes 0, 4 becomes 3, -1 becomes 3 and -4 becomes 0, while 0, 5 and -5 reach
    // the failure below. The count is that of the positions read so far, so a face must be
    // resolved when its line is read.
    if (index > 0 && index <= count) return uint32_t(index - 1);
    if (index < 0 && -index <= count) return uint32_t(count + index);
    reader.Fail("vertex index " + std::to_string(index) + " is out of range (" +
                std::to_string(positionCount) + " vertices so far)");
}

} // namespace

VObjError::VObjError(const std::string& file, int line, const std::string& problem)
    : std::runtime_error(file + " line " + std::to_string(line) + ": " + problem), file(file),
      line(line) {}

// Skipped faces are not included, since they never enter a run.
size_t VObjModel::FaceCount() const {
    size_t n = 0;
    for (const VObjGroup& g : groups)
        for (const VObjRun& r : g.runs)
            n += r.faces.size();
    return n;
}

// Judges the text of the path alone, splitting at both kinds of slash. Only a component that is
// exactly ".." is refused: "maps/../a.jpg" fails, "a..b.jpg" passes.
bool ObjPathStaysInside(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false; // a drive letter
    size_t start = 0;
    // The bound includes size() so that an empty component after a trailing slash is handled;
    // substr accepts a start equal to the size but throws beyond it.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

VObjModel ParseObj(std::string_view text, const std::string& fileName) {
    VObjModel model;
    LineReader reader(text, fileName);
    // Groups and runs are found again by name when a name comes back.
    std::unordered_map<std::string, size_t> groupIndex;
    size_t currentGroup = SIZE_MAX;
    std::string currentMaterial;
    size_t currentRun = SIZE_MAX;
    // Faces that come before the first `o` or `g` go into a group named after the file.
    std::string pendingGroupName = fileName;

    // Only notes the name; the group is made when its first face arrives, so names without faces
    // leave no empty groups. The current material stays in force across the change.
    auto selectGroup = [&](const std::string& name) {
        pendingGroupName = name;
        currentGroup = SIZE_MAX;
        currentRun = SIZE_MAX;
    };
    // Finds or creates the group and run for the next face. The reference it returns holds only
    // until groups or runs grow, so it is used at once; what is kept between faces are indices,
    // which survive that growth.
    auto currentRunForFace = [&]() -> VObjRun& {
        if (currentGroup == SIZE_MAX) {
            // A returning name leads back to its earlier group: after `g a`, `g b`, `g a` with
            // faces in each, the third lands in group 0 again.
            auto [it, added] = groupIndex.try_emplace(pendingGroupName, model.groups.size());
            if (added) model.groups.push_back(VObjGroup{pendingGroupName, {}});
            currentGroup = it->second;
            currentRun = SIZE_MAX;
        }
        VObjGroup& group = model.groups[currentGroup];
        // Consecutive faces of one material reuse the cached run; the search below runs only after
        // a change of group or material.
        if (currentRun == SIZE_MAX || group.runs[currentRun].material != currentMaterial) {
            currentRun = SIZE_MAX;
            for (size_t i = 0; i < group.runs.size(); ++i)
                if (group.runs[i].material == currentMaterial) currentRun = i;
            if (currentRun == SIZE_MAX) {
                currentRun = group.runs.size();
                group.runs.push_back(VObjRun{currentMaterial, {}});
            }
        }
        return group.runs[currentRun];
    };

    std::string_view line;
    while (reader.Next(line)) {
        LineCursor cursor(line);
        std::string_view keyword = cursor.Word();
        if (keyword.empty()) continue;
        if (keyword == "v") {
            model.positions.push_back(ParseTriple(cursor, reader, "coordinate"));
        } else if (keyword == "f") {
            // Taken before any index is appended, so it marks where this face starts in the shared
            // array.
            uint32_t first = uint32_t(model.faceVertices.size());
            uint32_t count = 0;
            for (std::string_view word = cursor.Word(); !word.empty(); word = cursor.Word()) {
                if (++count > kObjMaxFaceVertices) reader.Fail("face of more than 4096 vertices");
                model.faceVertices.push_back(ParseFaceIndex(word, model.positions.size(), reader));
            }
            if (count < 3) {
                // Takes back the indices already appended, so faceVertices holds only those of
                // kept faces.
                model.faceVertices.resize(first);
                ++model.skippedFaces;
                continue;
            }
            currentRunForFace().faces.push_back(VObjFace{first, count});
        } else if (keyword == "o" || keyword == "g") {
            std::string name(cursor.Rest());
            selectGroup(name.empty() ? fileName : name);
        } else if (keyword == "usemtl") {
            // Takes effect at the next face, so a material that no face uses creates no run.
            currentMaterial = std::string(cursor.Rest());
        } else if (keyword == "mtllib") {
            std::string_view name = cursor.Rest();
            if (name.empty()) continue;
            if (!ObjPathStaysInside(name))
                reader.Fail("material library \"" + std::string(name) +
                            "\" lies outside the model's directory");
            model.materialLibraries.emplace_back(name);
        }
        // vt, vn, s, l, p and the rest carry nothing a form keeps.
    }
    return model;
}

std::vector<VObjMaterial> ParseMtl(std::string_view text, const std::string& fileName) {
    std::vector<VObjMaterial> materials;
    LineReader reader(text, fileName);
    std::string_view line;
    while (reader.Next(line)) {
        LineCursor cursor(line);
        std::string_view keyword = cursor.Word();
        if (keyword.empty()) continue;
        if (keyword == "newmtl") {
            materials.push_back(VObjMaterial{});
            materials.back().name = std::string(cursor.Rest());
            continue;
        }
        if (materials.empty()) continue; // values before any newmtl belong to nothing
        // Fetched again for each line, because a `newmtl` may move the vector's elements.
        VObjMaterial& m = materials.back();
        if (keyword == "Kd") {
            m.diffuse = ParseColour(cursor, reader, "Kd");
        } else if (keyword == "Ks") {
            m.specular = ParseColour(cursor, reader, "Ks");
        } else if (keyword == "Ns") {
            m.shininess = ParseNumber(cursor.Word(), reader, "Ns");
        } else if (keyword == "Ni") {
            m.refraction = ParseNumber(cursor.Word(), reader, "Ni");
        } else if (keyword == "d") {
            std::string_view word = cursor.Word();
            // The -halo option stands before the number and is passed over; the number is read as
            // plain opacity.
            if (word == "-halo") word = cursor.Word();
            m.opacity = ParseNumber(word, reader, "d");
        } else if (keyword == "Tr") {
            // Tr is transparency, the complement of d: "Tr 0.25" stores an opacity of 0.75. Both
            // write the same field, so the later line wins.
            m.opacity = 1.0 - ParseNumber(cursor.Word(), reader, "Tr");
        } else if (keyword == "map_Kd") {
            // Options (-s, -o, -bm ...) come first; the file name is the last word.
            std::string_view name, word;
            // Each word overwrites the one before, so "map_Kd -s 2 2 1 wood.jpg" leaves
            // "wood.jpg".
            while (!(word = cursor.Word()).empty())
                name = word;
            if (name.empty()) reader.Fail("map_Kd without a file name");
            if (!ObjPathStaysInside(name))
                reader.Fail("texture \"" + std::string(name) +
                            "\" lies outside the model's directory");
            m.diffuseMap = std::string(name);
        }
    }
    return materials;
}
