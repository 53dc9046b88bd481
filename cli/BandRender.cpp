// One band into its partial result; a complete set of partial results into the picture.
#include "cli/BandRender.h"

#include "cli/RenderOptions.h"
#include "framework/FileError.h"
#include "framework/FileReadLog.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/WorkspaceDoc.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

/// Reports a band's rows as rows of the whole picture, so that progress shows where it is.
class OffsetObserver : public VPixelPassObserver {
public:
    // Keeps a reference, so the inner observer must outlive this one.
    OffsetObserver(VPixelPassObserver& inner, int offset) : inner(inner), offset(offset) {}
    void OnRowDone(int rows, const VRayCounters& counters) override {
        // With a band that starts at row 160, five finished rows are reported as 165.
        inner.OnRowDone(offset + rows, counters);
    }
    bool IsCancelRequested() override { return inner.IsCancelRequested(); }

private:
    VPixelPassObserver& inner;
    int offset;
};

// The step numbers and the octree size are left out, so a merge does not add them up; Finish
// compares the octree size separately.
VRayCounters ToRayCounters(const VRenderStatistics& s) {
    VRayCounters c;
    c.primaryRays = s.primaryRays;
    c.reflectedRays = s.reflectedRays;
    c.transmittedRays = s.transmittedRays;
    c.shadowRays = s.shadowRays;
    c.trace.polygonTests = s.polygonTests;
    c.trace.polygonIntersections = s.polygonIntersections;
    c.trace.octreeIntersections = s.octreeIntersections;
    return c;
}

/// The files a band is made from, as they are now.
void DescribeSource(CVeltraxDoc& workspace, const VAppDirectory& app, const VCamera& camera,
                    VBandSource& s) {
    // Paths are compared as text, so a relative path or one with .. in it is brought to one
    // spelling first. Symbolic links are not resolved.
    s.workspace = std::filesystem::absolute(workspace.GetPathName()).lexically_normal().string();
    s.workspaceDigest = FileDigest(s.workspace);
    s.settings = workspace.RenderSettings().GetFilePath(app);
    s.settingsDigest = FileDigest(s.settings);
    s.environment = workspace.Environment().GetFilePath(app);
    s.environmentDigest = FileDigest(s.environment);
    s.camera = camera.GetName();
}

/// The file name band b of n has beside the partial result at path.
std::string SiblingPartName(const std::string& path, int b, int n) {
    std::string name = std::filesystem::path(path).filename().string();
    // The last .band- is the one BandPartPath added; a picture name may contain the same text
    // earlier on.
    const size_t at = name.rfind(".band-");
    if (at != std::string::npos) name.erase(at);
    // The added extension is there for BandPartPath to strip; without it PIC.v2 would lose its
    // .v2. PIC.band-2-of-4.part asked for band 3 gives PIC.band-3-of-4.part.
    return BandPartPath(name + ".JPG", b, n);
}

/// Why the files b were read are not the files a: the first one that differs, or empty.
std::string FilesDifference(const std::vector<VSourceFile>& a, const std::vector<VSourceFile>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Both lists agree up to i, so the first position that fails this test holds the
        // difference to report.
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        if (i < a.size() && i < b.size() && a[i].path == b[i].path)
            return "another version of " + b[i].path;
        // The lists are sorted: the first path that only one of them has.
        if (i >= b.size() || (i < a.size() && a[i].path < b[i].path))
            return "other files (without " + a[i].path + ")";
        // For a = {A, C} and b = {A, B, C} the walk stops at the second entry, where B sorts
        // before C, and reports B as the extra file.
        return "other files (with " + b[i].path + ")";
    }
    return {};
}

/// Why b's source is not a's: the first difference, or empty.
std::string Difference(const VBandSource& a, const VBandSource& b) {
    if (a.workspace != b.workspace || a.workspaceDigest != b.workspaceDigest)
        return "another workspace (" + b.workspace + ")";
    if (a.settings != b.settings || a.settingsDigest != b.settingsDigest)
        return "another render settings file (" + b.settings + ")";
    if (a.environment != b.environment || a.environmentDigest != b.environmentDigest)
        return "another environment (" + b.environment + ")";
    if (a.camera != b.camera) return "another camera (" + b.camera + ")";
    if (a.width != b.width || a.height != b.height)
        return "another size (" + std::to_string(b.width) + " x " + std::to_string(b.height) + ")";
    if (a.firstRows.size() != b.firstRows.size())
        return "another number of bands (" + std::to_string(b.firstRows.size() - 1) + ")";
    if (a.firstRows != b.firstRows) return "another split into bands";
    if (a.stars != b.stars || a.randomDraws != b.randomDraws || a.randomState != b.randomState)
        return "another start of the random sequence (another build of the program?)";
    return FilesDifference(a.files, b.files);
}

} // namespace

VBandRun::~VBandRun() = default;

std::unique_ptr<VBandRun> VBandRun::Band(int band, int bands) {
    std::unique_ptr<VBandRun> run(new VBandRun);
    run->band = band;
    run->bands = bands;
    // Has to run before the workspace is loaded: BandRows takes the list of files the render read
    // from this log.
    StartFileReadLog();
    return run;
}

std::unique_ptr<VBandRun> VBandRun::Merge(const std::vector<std::string>& parts,
                                          std::vector<std::string>& errors, int& code) {
    std::unique_ptr<VBandRun> run(new VBandRun);
    // The code on failure is 4 for results that are damaged or do not belong together, and 3 when
    // one is missing or unreadable. Success sets 0.
    code = 4;
    bool missing = false; // a named partial result that is not there or cannot be read
    std::vector<std::unique_ptr<VBandReader>> read;
    for (const std::string& path : parts) {
        std::error_code ec;
        // With an error code passed, a path that cannot be examined also gives false rather than
        // an exception, and is reported as missing.
        if (!std::filesystem::exists(path, ec)) {
            errors.push_back(path + ": no such partial result: its band is missing");
            missing = true;
            continue;
        }
        std::string error;
        auto reader = VBandReader::Open(path, error, &missing);
        // Check reads the file to its end and goes back to the first row, so damage shows up
        // before any rendering begins.
        if (reader && !reader->Check(error)) reader.reset();
        if (!reader) {
            errors.push_back(error);
            continue;
        }
        read.push_back(std::move(reader));
    }
    // Problems are collected over all files before giving up, so one run names every bad partial
    // result.
    if (!errors.empty()) {
        if (missing) code = 3;
        return nullptr;
    }
    if (read.empty()) {
        errors.push_back("no partial results named");
        return nullptr;
    }
    // Every partial must come from what the first one came from.
    const VBandReader& first = *read.front();
    // The first is compared with itself too, which finds nothing. After this loop all readers
    // share one band count, and the later steps use it for all of them.
    for (const auto& r : read) {
        const std::string why = Difference(first.Source(), r->Source());
        if (!why.empty())
            errors.push_back(r->Path() + ": band " + std::to_string(r->Band()) + " was made from " +
                             why + " than " + first.Path());
    }
    if (!errors.empty()) return nullptr;
    const int bands = int(first.Source().firstRows.size()) - 1;
    std::map<int, VBandReader*> byBand;
    for (const auto& r : read) {
        // emplace leaves an existing entry alone, so it->second is the reader that claimed the
        // band earlier and both paths can be named.
        auto [it, fresh] = byBand.emplace(r->Band(), r.get());
        if (!fresh)
            errors.push_back("band " + std::to_string(r->Band()) + " of " + std::to_string(bands) +
                             " is given twice: " + it->second->Path() + " and " + r->Path());
    }
    if (!errors.empty()) return nullptr;
    for (int b = 1; b <= bands; ++b)
        if (!byBand.count(b))
            errors.push_back("band " + std::to_string(b) + " of " + std::to_string(bands) +
                             " is missing (" + SiblingPartName(first.Path(), b, bands) + ")");
    if (!errors.empty()) {
        code = 3;
        return nullptr;
    }
    for (int b = 1; b <= bands; ++b)
        for (auto& r : read)
            if (r && r->Band() == b) run->readers.push_back(std::move(r));
    run->source = run->readers.front()->Source();
    run->bands = bands;
    // Started after the partial results have been read, so that they do not mix with the files of
    // the render, which MergeRows compares with the bands' list.
    StartFileReadLog();
    code = 0;
    return run;
}

// For a merge, which takes these values from its partial results. A band run has an empty source
// until Configure fills it.
void VBandRun::ApplyTo(VRenderOptions& options) const {
    options.workspace = source.workspace;
    options.camera = source.camera;
    options.width = source.width;
    options.height = source.height;
}

bool VBandRun::Configure(CVeltraxDoc& workspace, const VAppDirectory& app, const VCamera& camera,
                         VRenderJobOptions& options, std::string& error) {
    VBandSource now;
    DescribeSource(workspace, app, camera, now);
    // The job keeps a pointer to this run and calls Rows through it, so the run must outlive the
    // job.
    options.rowSource = this;
    options.keepDump = options.keepDump && IsMerge();
    if (!IsMerge()) {
        // Filled in part: size, split, star flag, random position and file list are added by
        // BandRows, once the scene is known.
        source = now;
        partPath = BandPartPath(options.picturePath, band, bands);
        options.writePicture = false;
        return true;
    }
    // The files must still be the ones the bands were made from: the stars are shaded again.
    now.width = source.width;
    // Copying these fields makes them equal by construction, so Difference can object to nothing
    // but the workspace, settings, environment or camera.
    now.height = source.height;
    now.firstRows = source.firstRows;
    now.stars = source.stars;
    now.randomDraws = source.randomDraws;
    now.randomState = source.randomState;
    now.files = source.files; // known once the render has read them: checked with the rows
    const std::string why = Difference(source, now);
    if (!why.empty()) {
        error = "the bands were made from other files than there are now: " + why +
                " has changed since";
        return false;
    }
    return true;
}

VPixelPassResult VBandRun::Rows(const VShader& shader, const VImagePlane& plane, int width,
                                int height, int threads, VRandom& random, VPixelRowSink& sink,
                                VPixelPassObserver& observer) {
    // A merge takes its size from the partial results and its random position from their header,
    // so width, height, threads and random go unused. A band leaves sink unused, because its rows
    // go to the writer.
    if (IsMerge()) return MergeRows(shader, plane, sink, observer);
    return BandRows(shader, plane, width, height, threads, random, observer);
}

VPixelPassResult VBandRun::BandRows(const VShader& shader, const VImagePlane& plane, int width,
                                    int height, int threads, VRandom& random,
                                    VPixelPassObserver& observer) {
    // Every band needs a row of its own. The reason is kept in failure and given out by Finish,
    // since Rows has no error text to return.
    if (bands > height) {
        failure = "a picture " + std::to_string(height) + " rows high has no band " +
                  std::to_string(band) + " of " + std::to_string(bands);
        return {};
    }
    source.width = width;
    source.height = height;
    // Each band's process works out the split for the whole picture by itself. Merge later demands
    // that all of them arrived at the same one.
    source.firstRows = BalancedBandRows(shader, plane, width, height, bands, threads);
    source.stars = PictureHasStars(shader);
    // Recorded before any row is traced: a merge skips to this position to draw the star tests
    // from the same point.
    source.randomDraws = random.GetDrawCount();
    source.randomState = random.GetState();
    // Everything the render read is loaded by now: the workspace, forms, settings,
    // materials and textures.
    source.files = DigestFiles(FileReadLogPaths());
    const int first = source.firstRows[size_t(band) - 1];
    // With firstRows = {0, 160, 320, 480}, band 2 starts at row 160 and has 320 - 160 = 160 rows.
    const int rows = source.firstRows[size_t(band)] - first;
    try {
        // The constructor writes the header at once, so source has to be complete by this line.
        writer = std::make_unique<VBandWriter>(partPath, source, band);
        OffsetObserver shifted(observer, first);
        VPixelPassResult result =
            TraceBandRows(shader, plane, width, first, rows, threads, *writer, &shifted);
        bandCounters = result.counters;
        return result;
    } catch (const VFileError& e) {
        // Gives up the uncommitted file. Finish looks at failure first, so the missing writer is
        // not reported as a cancelled band.
        writer.reset();
        failure = "cannot write " + partPath + ": " + VFileError::Describe(e.GetCause(), e.Errno());
        return {};
    }
}

VPixelPassResult VBandRun::MergeRows(const VShader& shader, const VImagePlane& plane,
                                     VPixelRowSink& sink, VPixelPassObserver& observer) {
    // The stars are shaded again here, so the files read for this render must be the
    // ones the bands read.
    const std::string why = FilesDifference(source.files, DigestFiles(FileReadLogPaths()));
    if (!why.empty())
        throw VBandRefused("the bands were made from other files than there are now: " + why +
                           " (changed since?)");
    VRandom random;
    random.Skip(source.randomDraws);
    // Compares the generator's state after skipping with the recorded one, so a different sequence
    // is noticed before it changes any pixel.
    if (random.GetState() != source.randomState)
        throw std::runtime_error("the partial results' random sequence does not hold together");
    VPixelPassResult result;
    std::vector<uint8_t> rgb(size_t(source.width) * 3);
    std::vector<uint32_t> escapes(size_t(source.width));
    // One generator serves all bands in turn, so both the bands and their rows must be handled in
    // order, on one thread.
    for (auto& reader : readers) {
        // A band's counters are known as a whole, so progress shows them in full from that band's
        // first row on.
        result.counters += ToRayCounters(reader->Counters());
        for (int r = 0; r < reader->Rows(); ++r) {
            const int row = reader->FirstRow() + r;
            // The file passed Check earlier, so a row that no longer reads means it was altered in
            // between.
            if (!reader->ReadRow(rgb.data(), escapes.data()))
                throw std::runtime_error(reader->Path() + " changed while it was merged");
            // Works on rgb in place and draws from random, so it has to come before the row is
            // handed to the sink.
            if (source.stars)
                ResolveRowStars(shader, plane, row, source.width, rgb.data(), escapes.data(),
                                random);
            sink.WriteRow(rgb.data(), source.width);
            result.rowsTraced = row + 1;
            observer.OnRowDone(row + 1, result.counters);
            // A merge stopped part way writes no picture rather than a wrong one.
            if (observer.IsCancelRequested())
                throw std::runtime_error("merge cancelled: no picture written");
        }
    }
    return result;
}

bool VBandRun::Finish(const VRenderJobResult& result, std::string& error) {
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    if (IsMerge()) {
        // A differing octree size is no failure: error then holds a warning while the return value
        // still tells whether the picture was written. Callers should look at error even on true.
        if (result.statistics.octreeSize != readers.front()->Counters().octreeSize)
            error = "warning: the merge's octree size differs from the bands'";
        return result.pictureWritten;
    }
    if (result.cancelled || !writer) {
        // Dropping the writer without Commit means no partial result appears under the final name,
        // so a later merge sees this band as missing.
        writer.reset();
        error = "band " + std::to_string(band) + " of " + std::to_string(bands) +
                " did not complete: no partial result written";
        return false;
    }
    try {
        // Until this call succeeds the rows exist only in the temporary file; it adds the counters
        // and the checksum and puts the file in place.
        writer->Commit(result.statistics); // the band's rays, its octree's size
    } catch (const VFileError& e) {
        error = "cannot write " + partPath + ": " + VFileError::Describe(e.GetCause(), e.Errno());
        return false;
    }
    return true;
}
