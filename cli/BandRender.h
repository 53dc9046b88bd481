// veltrax-render's bands: rendering one band of a picture into a partial result
// (--band I/N), and merging a complete set of partial results into the picture, the
// statistics and the stars one machine gives (--merge PART... --out FILE.JPG).
#pragma once

#include "cli/BandFile.h"
#include "render/RenderJob.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CVeltraxDoc;
class VAppDirectory;
class VCamera;
struct VRenderOptions;

/// A merge refused once the render has begun: no picture is written.
struct VBandRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Takes the rows of a render: a band writes them into its partial result, a merge reads
/// them from the partial results and puts the stars in.
class VBandRun : public VRowSource {
public:
    /// Band `band` of `bands`; its partial result goes beside the job's picture path. The
    /// files the process reads from now on are recorded as what the band is made from.
    static std::unique_ptr<VBandRun> Band(int band, int bands);
    /// A merge of the named partial results (the files the process reads from now on must
    /// be the ones the bands read): each is read whole and they must be one
    /// complete set of one picture. Null with one line per refused file otherwise, and the
    /// exit code (3 for missing bands, 4 for damaged, duplicated or foreign ones).
    static std::unique_ptr<VBandRun> Merge(const std::vector<std::string>& parts,
                                           std::vector<std::string>& errors, int& code);
    ~VBandRun() override;

    /// The merge's render: the workspace, camera and size the bands were made from.
    void ApplyTo(VRenderOptions& options) const;
    /// Sets the job up once the workspace is open: what the band is made from, or for a
    /// merge the check that those files are still the ones the bands were made from
    /// (false with the reason otherwise).
    bool Configure(CVeltraxDoc& workspace, const VAppDirectory& app, const VCamera& camera,
                   VRenderJobOptions& options, std::string& error);
    /// After the job: a band puts its partial result in place. False with the reason when
    /// the band or merge did not complete.
    bool Finish(const VRenderJobResult& result, std::string& error);
    /// Where the band's partial result went.
    const std::string& PartPath() const { return partPath; }
    bool IsMerge() const { return !readers.empty(); }

    VPixelPassResult Rows(const VShader& shader, const VImagePlane& plane, int width, int height,
                          int threads, VRandom& random, VPixelRowSink& sink,
                          VPixelPassObserver& observer) override;

private:
    VBandRun() = default;
    VPixelPassResult BandRows(const VShader& shader, const VImagePlane& plane, int width,
                              int height, int threads, VRandom& random,
                              VPixelPassObserver& observer);
    VPixelPassResult MergeRows(const VShader& shader, const VImagePlane& plane, VPixelRowSink& sink,
                               VPixelPassObserver& observer);

    int band = 0, bands = 0;
    std::string partPath;
    VBandSource source;
    std::unique_ptr<VBandWriter> writer;
    VRayCounters bandCounters;
    std::string failure;
    std::vector<std::unique_ptr<VBandReader>> readers; // a merge's, in band order
};
