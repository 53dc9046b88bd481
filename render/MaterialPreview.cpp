// Material previews: private preview files, the preview scenes and their renders.
#include "render/MaterialPreview.h"

#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "framework/Shell.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderCommand.h"
#include "render/RenderJob.h"
#include "render/image/DumpFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// The name the prepared scenes' layers use for the material being previewed.
constexpr const char* kPreviewMaterialName = "PREVIEW.MAT";

bool IsPreviewMaterialName(const std::string& name) {
    // The stored name may carry a directory part written on the original platform.
    const size_t slash = name.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    return strcasecmp(file.c_str(), kPreviewMaterialName) == 0;
}

/// The scene's camera: the camera of its first view, which must be a camera view.
const VCamera* FirstViewCamera(CVeltraxDoc& workspace) {
    if (workspace.Views().empty()) return nullptr;
    const VViewTran& view = workspace.Views().front()->viewTran;
    return view.IsCameraView() ? view.GetCamera() : nullptr;
}

/// Reports cancellation of a thumbnail render to the job.
class CancelFlagObserver : public VRenderObserver {
public:
    explicit CancelFlagObserver(const std::atomic<bool>& cancel) : cancel(cancel) {}
    bool IsCancelRequested() override { return cancel.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& cancel;
};
} // namespace

namespace {
constexpr const char* kPreviewDirectoryPrefix = "veltrax-preview-";
constexpr const char* kLockFileName = "LOCK";

/// Cleans a temporary directory of stale previews once per process: thumbnails make a
/// preview directory after every change, and the scan need not follow each of them.
void CleanStalePreviewDirectoriesOnce(const std::string& base) {
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    std::lock_guard lock(mutex);
    if (cleaned.insert(base).second) CleanStalePreviewDirectories(base);
}
} // namespace

int CleanStalePreviewDirectories(const std::string& base) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        if (entry.path().filename().string().rfind(kPreviewDirectoryPrefix, 0) != 0) continue;
        struct stat st;
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const std::string lockPath = (entry.path() / kLockFileName).string();
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue; // no lock: not a preview directory of ours
        // A live preview holds its lock; getting it means the owner is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removeError;
            std::filesystem::remove_all(entry.path(), removeError);
            if (!removeError) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

VPreviewFiles::VPreviewFiles() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    CleanStalePreviewDirectoriesOnce(base);
    std::string pattern = base + "/" + kPreviewDirectoryPrefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) throw VFileError::FromErrno(errno, pattern);
    directory = pattern + "/";
    // The lock is taken before the file gets its name, so a clean-up never finds it free
    // while this preview lives.
    const std::string unnamed = directory + kLockFileName + ".new";
    lockDescriptor = ::open(unnamed.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (lockDescriptor >= 0 &&
        (::flock(lockDescriptor, LOCK_EX) != 0 ||
         ::rename(unnamed.c_str(), (directory + kLockFileName).c_str()) != 0)) {
        ::close(lockDescriptor);
        lockDescriptor = -1;
    }
}

VPreviewFiles::~VPreviewFiles() {
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
    if (lockDescriptor >= 0) ::close(lockDescriptor);
}

void VPreviewFiles::StoreMaterial(const std::vector<uint8_t>& bytes) const {
    // The directory is the preview's own and goes with it: a plain write serves, without the
    // flush to disk of a document save.
    std::ofstream out(MaterialPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw VFileError(VFileError::Cause::Io, MaterialPath());
}

std::unique_ptr<CVeltraxDoc> OpenPreviewScene(const VAppDirectory& app, VNewRootCounters& counters,
                                              VShell& shell, VPreviewScene scene,
                                              uint8_t background, const VPreviewFiles& files) {
    // The background is read where it lies: the bundled file is never renamed or written.
    const std::string environmentPath = ResolveCaseInsensitive(
        app.GetKindDirectory(VFileKind::Environment) + PreviewBackgroundFile(background));
    if (!FileExists(environmentPath)) {
        shell.MessageBox(
            FileErrorMessage(VFileError(VFileError::Cause::NotFound, environmentPath), true),
            VMessageButtons::Ok, VMessageIcon::Exclamation);
        return nullptr;
    }
    const std::string scenePath = ResolveCaseInsensitive(
        app.GetKindDirectory(VFileKind::Workspace) + PreviewWorkspaceFile(scene));
    auto workspace = std::make_unique<CVeltraxDoc>(app, counters);
    if (!workspace->OnOpenDocument(scenePath, shell)) return nullptr;
    for (const std::string& message : workspace->TakeLoadMessages())
        shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);

    workspace->Environment().SetFileName(environmentPath);
    for (VDrawable* root : workspace->Roots()) {
        if (!root->IsKindOf(VObject::classInfo)) continue;
        for (VDrawable* item : static_cast<VObject*>(root)->Layers()) {
            if (!item->IsKindOf(VLayer::classInfo)) continue;
            VMaterialLink& link = static_cast<VLayer*>(item)->Material();
            if (IsPreviewMaterialName(link.GetFileName())) link.SetFileName(files.MaterialPath());
        }
    }
    return workspace;
}

bool RunMaterialPreview(const VAppDirectory& app, VNewRootCounters& counters, VShell& shell,
                        VRenderCommandHost& renderHost, const std::vector<uint8_t>& material,
                        VPreviewScene scene, uint8_t background) {
    try {
        VPreviewFiles files;
        files.StoreMaterial(material);
        std::unique_ptr<CVeltraxDoc> workspace =
            OpenPreviewScene(app, counters, shell, scene, background, files);
        if (!workspace) return false;
        const VCamera* camera = FirstViewCamera(*workspace);
        if (!camera) return false;
        return RenderCommand(VViewKind::Camera, *workspace, *camera, shell, renderHost);
    } catch (const VFileError& e) {
        shell.MessageBox(FileErrorMessage(e, false), VMessageButtons::Ok,
                         VMessageIcon::Exclamation);
        return false;
    }
}

VImage RenderMaterialThumbnail(const VAppDirectory& app, const VNoise& noise,
                               const VThumbnailRequest& request, const std::atomic<bool>& cancel,
                               int threads) {
    VImage picture;
    if (request.width < 2 || request.height < 2) return picture;
    VRecordingShell quiet; // a thumbnail never opens a message box
    VNewRootCounters counters;
    VPreviewFiles files;
    files.StoreMaterial(request.material);
    std::unique_ptr<CVeltraxDoc> workspace =
        OpenPreviewScene(app, counters, quiet, VPreviewScene::Sphere, request.background, files);
    if (!workspace || cancel.load()) return picture;
    const VCamera* camera = FirstViewCamera(*workspace);
    if (!camera) return picture;

    VRandom random; // its own sequence: the shared one belongs to the real renders
    VRenderJob job(*workspace, *camera, VRenderServices{app, quiet, random, noise});
    VRenderJobOptions options;
    options.threads = threads;
    options.width = request.width;
    options.height = request.height;
    options.dumpPath = files.PathFor("THUMB.DMP");
    options.picturePath = files.PathFor("THUMB.JPG");
    options.keepDump = true;
    CancelFlagObserver observer(cancel);
    VRenderJobResult result = job.Run(&observer, options);
    if (result.cancelled || cancel.load() || !FileExists(options.dumpPath)) return picture;
    ReadDumpFile(picture, options.dumpPath);
    return picture;
}

bool VRenderPreviewHost::Preview(const std::vector<uint8_t>& material, VPreviewScene scene,
                                 uint8_t background) {
    return RunMaterialPreview(app, counters, shell, renderHost, material, scene, background);
}

VImage VRenderPreviewHost::RenderThumbnail(const VThumbnailRequest& request,
                                           const std::atomic<bool>& cancel) {
    return RenderMaterialThumbnail(app, noise, request, cancel);
}
