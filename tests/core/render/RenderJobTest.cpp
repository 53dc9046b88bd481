// The render job: phases and steps, picture name and path, cancelling, links and cameras.
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "render/FormCopies.h"
#include "render/Octree.h"
#include "render/PreparedScene.h"
#include "render/RayCast.h"
#include "render/WorkspaceScene.h"
#include "tests/core/render/RenderRig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <tuple>

namespace {

using rendertest::RecordingObserver;
using rendertest::RenderRig;

TEST(RenderJob, PictureNameComesFromTheTitleWithoutTheModifiedMarker) {
    // The cases cover the marker after an extension and after a bare name, both kinds of path
    // separator, and a name with two dots, where just the last part goes: A.B.WSP gives A.B.
    // Letter case is kept, as demo shows.
    const std::pair<const char*, const char*> cases[] = {
        {"ROOM.WSP*", "ROOM"},        {"ROOM*", "ROOM"},
        {"ROOM.WSP", "ROOM"},         {"C:\\SCENES\\ROOM.WSP", "ROOM"},
        {"scenes/demo.wsp*", "demo"}, {"A.B.WSP", "A.B"}};
    for (auto [title, name] : cases)
        EXPECT_EQ(PictureNameFromTitle(title), name) << title;
}

TEST(RenderJob, RunsTheFivePhasesWithTheirTextsAndSteps) {
    RenderRig rig(16, 12);
    // The title carries the modified marker, which must not reach the picture's file name below.
    rig.workspace.SetTitle("ROOM.WSP*");
    RecordingObserver observer;
    VRenderJobResult result = rig.Render(&observer);
    EXPECT_TRUE(result.pictureWritten);
    EXPECT_EQ(result.picturePath, rig.app.GetKindDirectory(VFileKind::Image) + "ROOM.JPG");
    EXPECT_TRUE(FileExists(result.picturePath));
    // The dump was a private file beside the picture (without a name where the file system
    // allows that), and it is gone.
    EXPECT_FALSE(FileExists(result.dumpPath));
    // The result still tells where the dump was, although the file no longer exists.
    EXPECT_EQ(DirectoryOfPath(result.dumpPath) + "/", rig.app.GetKindDirectory(VFileKind::Image));
    EXPECT_EQ(FileNameOfPath(result.dumpPath).rfind(".ROOM.JPG.veltrax-dump", 0), 0u);
    // Counts the directory's entries: the picture must be the only one, so no dump remains under
    // another name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DirectoryOfPath(result.dumpPath)),
                            std::filesystem::directory_iterator()),
              1);
    // One primary ray for each pixel, 192 in all.
    EXPECT_EQ(result.statistics.primaryRays, 16u * 12u);

    // The full refreshes, in order: (phase, step, steps, bottom line).
    using Row = std::tuple<std::string, uint32_t, uint32_t, std::string>;
    // The flag in each recorded pair marks refreshes that report just the growing octree. Their
    // number depends on the build, so they are left out of the exact sequence and counted
    // separately below.
    std::vector<Row> seen;
    for (auto& [p, sizeOnly] : observer.refreshes)
        if (!sizeOnly)
            seen.emplace_back(p.phaseText, p.statistics.currentStep, p.statistics.totalSteps,
                              p.bottomLine);
    // The list adds up to 25 full refreshes: 6 for the initialization, 1 for the octree, 13 for
    // the rendering, 3 for cleaning up, 1 for the image file and 1 at the end.
    std::vector<Row> expected;
    for (uint32_t s = 1; s <= 6; ++s)
        expected.emplace_back("Initialization (1/5)", s, 6, "");
    expected.emplace_back("Computing Octree (2/5)", 1, 1, "Escape Cancels Octree Construction");
    // The phase announces itself at step 1 before any row is done, and the first row reports step
    // 1 again, so that line appears twice.
    expected.emplace_back("Rendering (3/5)", 1, 12, "Escape Cancels Rendering");
    for (uint32_t row = 1; row <= 12; ++row)
        expected.emplace_back("Rendering (3/5)", row, 12, "Escape Cancels Rendering");
    for (uint32_t s = 1; s <= 3; ++s)
        expected.emplace_back("Cleaning Up (4/5)", s, 3, "");
    expected.emplace_back("Writing Image File (5/5)", 1, 1, "");
    expected.emplace_back("Finished", 1, 1, "Close Window When Ready");
    EXPECT_EQ(seen, expected);

    // The octree build shows its size as it grows.
    auto sizeOnly = std::count_if(observer.refreshes.begin(), observer.refreshes.end(),
                                  [](auto& r) { return r.second; });
    EXPECT_GE(sizeOnly, 1);
    // The size in the result must be the one the progress showed last, so the window and the
    // caller agree.
    EXPECT_EQ(result.statistics.octreeSize, observer.refreshes.back().first.statistics.octreeSize);
    EXPECT_GT(result.statistics.octreeSize, 0u);
    EXPECT_GT(result.statistics.shadowRays, 0u);
    EXPECT_GT(result.statistics.reflectedRays, 0u);
    EXPECT_TRUE(rig.shell.messages.empty());
}

TEST(RenderJob, CancelAfterRowTenWritesWhiteRowsAndStillAPicture) {
    RenderRig rig(20, 120);
    RecordingObserver observer;
    observer.cancelAfterRows = 11; // Escape seen while row 10 (from 0) was traced
    VRenderJobOptions options;
    options.keepDump = true;
    VRenderJobResult result = rig.Render(&observer, options);
    EXPECT_TRUE(result.cancelled);
    // Rows 0 to 10 count as traced: the row in which the cancel is seen is finished and not thrown
    // away.
    EXPECT_EQ(result.rowsTraced, 11);
    EXPECT_EQ(result.statistics.primaryRays, 11u * 20u);
    EXPECT_TRUE(result.pictureWritten);
    std::vector<uint8_t> dump = ReadFileBytes(result.dumpPath);
    // A cancelled render still writes a dump of full size; the assertion also protects the
    // indexing below.
    ASSERT_EQ(dump.size(), 4u + 3u * 20u * 120u);
    // Width and height are stored in two bytes each with the low byte first, so 120 is read from
    // bytes 2 and 3.
    EXPECT_EQ(dump[0] | dump[1] << 8, 20);
    EXPECT_EQ(dump[2] | dump[3] << 8, 120);
    // A row is 60 bytes here and row r starts at 4 + 60 r, after the header. Row 11, the first
    // white one, starts at byte 664.
    const size_t row = 3 * 20;
    auto white = [&](size_t r) {
        return std::all_of(dump.begin() + 4 + r * row, dump.begin() + 4 + (r + 1) * row,
                           [](uint8_t b) { return b == 255; });
    };
    // This relies on the rig's scene and background having no fully white row; otherwise a traced
    // row could not be told from a filled one.
    for (size_t r = 0; r < 11; ++r)
        EXPECT_FALSE(white(r)) << r;
    for (size_t r = 11; r < 120; ++r)
        EXPECT_TRUE(white(r)) << r;
    // The later phases ran all the same.
    EXPECT_EQ(observer.refreshes.back().first.phaseText, "Finished");
}

TEST(RenderJob, ParallelRowsGiveTheSinglePictureWithStarsAndMirrors) {
    RenderRig rig(40, 30);
    // Stars are drawn from the rig's random generator, which makes the picture depend on the
    // generator's state as well as on the scene.
    rig.environment.stars = 25;
    rig.environment.enablePoles = 1;
    rig.environment.positivePole = {0, 0, 80};
    rig.SaveSettings();
    VRenderJobOptions options;
    options.keepDump = true;
    options.threads = 1;
    options.dumpPath = rig.dir.File("single.dmp");
    // A copy of the state before the first render; without putting it back, the second render
    // would place its stars elsewhere and the pictures would differ for that reason alone.
    const VRandom start = rig.random;
    VRenderJobResult single = rig.Render(nullptr, options);
    VRandom after = rig.random;
    options.threads = 6;
    options.dumpPath = rig.dir.File("parallel.dmp");
    rig.random = start; // the same stars again
    VRenderJobResult parallel = rig.Render(nullptr, options);
    EXPECT_EQ(ReadFileBytes(single.dumpPath), ReadFileBytes(parallel.dumpPath));
    // The counters of six threads must add up to those of one, so no ray is lost or counted twice
    // where rows are shared out.
    EXPECT_EQ(single.statistics, parallel.statistics);
    // Both renders must leave the generator in the same state, so the thread count cannot change
    // what a following render draws.
    EXPECT_TRUE(rig.random == after);
    // Without this the comparison could pass on a scene in which no mirror was ever hit.
    EXPECT_GT(single.statistics.reflectedRays, 0u);
}

TEST(RenderJob, AMissingMaterialIsReportedOnceAndRendersWithTheDefaults) {
    RenderRig rig(8, 6);
    // MATTE.MAT is deleted after the rig has set up its files, so the render meets a name that
    // leads to no file.
    std::filesystem::remove(rig.Path(VFileKind::Material, "MATTE.MAT"));
    VRenderJobResult result = rig.Render();
    EXPECT_TRUE(result.pictureWritten);
    // The size is asserted first because the next line reads the first message.
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].text, "Unable to load " +
                                              rig.Path(VFileKind::Material, "MATTE.MAT") +
                                              ".  Using defaults.");
}

TEST(RenderJob, ACameraOutsideTheSceneBoxSeesOnlyTheBackground) {
    RenderRig rig(8, 6);
    // A placeholder camera (not among the roots) far above the scene, looking at it.
    VCamera placeholder;
    // The view goes straight down, so the up point is moved along y from the eye; a point above
    // the eye would lie on the line of sight and give no direction.
    placeholder.Eye().worldPosition = {0, 0, 900};
    placeholder.Look().worldPosition = {0, 0, 0};
    placeholder.Up().worldPosition = {0, 100, 900};
    // Has to follow the three assignments, since the basis is computed from these points.
    placeholder.RecomputeBasis();
    // The job is built directly here so that it can be given this camera.
    VRenderJob job(rig.workspace, placeholder, {rig.app, rig.shell, rig.random, rig.noise});
    VRenderJobOptions options;
    options.keepDump = true;
    VRenderJobResult result = job.Run(nullptr, options);
    std::vector<uint8_t> dump = ReadFileBytes(result.dumpPath);
    ASSERT_EQ(dump.size(), 4u + 3u * 48u);
    // Goes pixel by pixel past the 4 header bytes. All 48 pixels must have the background colour
    // 40, 60, 200.
    for (size_t i = 4; i < dump.size(); i += 3) {
        EXPECT_EQ(dump[i], 40);
        EXPECT_EQ(dump[i + 1], 60);
        EXPECT_EQ(dump[i + 2], 200);
    }
    // A ray that misses the scene box must end before any polygon is tested, although the camera
    // points straight at the scene.
    EXPECT_EQ(result.statistics.polygonTests, 0u);
}

TEST(RenderJob, SizeOverrideAndDamagedSettingsValuesStayInRange) {
    RenderRig rig;
    rig.settings.width = 1; // outside 2..30000: kept to 2
    // A negative height is raised to 2 like the too small width, so the render still gives a
    // picture of 2 x 2.
    rig.settings.height = -5;
    rig.settings.octreeLimit = 3000; // taken as 20, the deepest the settings allow
    rig.SaveSettings();
    VRenderJobOptions bounded;
    bounded.octreeMemoryLimit = 2 << 20; // at 20 levels the tree would fill any memory
    RecordingObserver observer;
    VRenderJobResult result = rig.Render(&observer, bounded);
    EXPECT_EQ(result.width, 2);
    EXPECT_EQ(result.height, 2);
    EXPECT_TRUE(result.pictureWritten);
    // The cut is said: in the result and, from the end of the octree on, in the progress.
    EXPECT_TRUE(result.octreeMemoryLimitReached);
    // Reaching the limit is no failure: the picture is written, and the result repeats the limit
    // of 2097152 bytes that the notice shows as 2M.
    EXPECT_EQ(result.octreeMemoryLimit, size_t(2 << 20));
    ASSERT_FALSE(observer.refreshes.empty());
    EXPECT_EQ(observer.refreshes.back().first.notice,
              "Octree memory limit of 2M reached: raise OctreeMemory in VELTRAX.INI");
    // With four levels the same memory limit is enough, so the flag must stay clear. This shows
    // that it follows the tree and not the mere presence of a limit.
    rig.settings.octreeLimit = 4;
    rig.SaveSettings();
    EXPECT_FALSE(rig.Render(nullptr, bounded).octreeMemoryLimitReached);
    // The saved width and height are still out of range; the options take their place, and 24 x 10
    // gives the 240 rays.
    bounded.width = 24;
    bounded.height = 10;
    result = rig.Render(nullptr, bounded);
    EXPECT_EQ(result.statistics.primaryRays, 240u);
}

// The scene model's own preparation and the tracer's agree on every plane and normal.
TEST(RenderJob, ModelPreparationMatchesTheTracersPolygonPlanes) {
    // The same random mesh goes to the model and to the tracer's scene side by side, and the
    // results are compared exactly, not within a tolerance.
    VObject form;
    // The fixed seed makes a failure repeat from run to run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(-50, 50);
    auto* layer = new VLayer();
    form.AddLayer(layer);
    std::vector<VPoint*> points;
    for (int i = 0; i < 60; ++i) {
        auto* p = new VPoint(CVector(pos(rng), pos(rng), pos(rng)));
        // The form has no placement to apply here, so the world position is set by hand to the
        // local one.
        p->worldPosition = p->localPosition;
        form.AddPoint(p);
        points.push_back(p);
    }
    // Vertices enter the scene in the order of the points vector, so one index means the same
    // point on both sides.
    VPreparedScene scene;
    scene.BeginForm();
    for (VPoint* p : points)
        scene.AddVertex({p->worldPosition.x, p->worldPosition.y, p->worldPosition.z});
    for (int i = 0; i < 40; ++i) {
        auto* polygon = new VPolygon();
        layer->AddPolygon(polygon);
        std::vector<uint32_t> idx;
        // Even numbers give triangles and odd ones quads. Four random points hardly ever lie in
        // one plane, so the two sides must also agree on polygons that are not flat.
        for (int k = 0; k < 3 + i % 2; ++k) {
            // The steps of 13 keep the corners of a polygon distinct: polygon 1 uses points 7, 20,
            // 33 and 46.
            uint32_t v = uint32_t((i * 7 + k * 13) % 60);
            polygon->AddPoint(points[v]);
            idx.push_back(v);
        }
        scene.AddPolygon(idx, 0);
    }
    // The form is closed after its last polygon, before the normals and bounds are read.
    scene.EndForm();
    form.PrepareForRender();
    size_t n = 0;
    // The layer lists its polygons in the order they were added, which is also the scene's order,
    // so a running index pairs them.
    for (VDrawable* d : layer->Polygons()) {
        auto* polygon = static_cast<VPolygon*>(d);
        const VProjectedBounds bounds = scene.ExactBounds(uint32_t(n));
        const VPreparedPolygon& p = scene.polygons[n++];
        EXPECT_EQ(VVec3(polygon->normal.x, polygon->normal.y, polygon->normal.z), p.plane.Normal());
        EXPECT_EQ(polygon->planeD, p.plane.d);
        EXPECT_EQ(polygon->dominantAxis, p.dominantAxis);
        EXPECT_EQ(polygon->minU, bounds.minU);
        EXPECT_EQ(polygon->maxV, bounds.maxV);
        // The bounds stored with the polygon may be wider than the exact ones but never narrower;
        // otherwise a hit close to an edge could be ruled out.
        EXPECT_LE(double(p.minU), bounds.minU);
        EXPECT_GE(double(p.maxV), bounds.maxV);
    }
    for (size_t i = 0; i < points.size(); ++i) {
        // After the preparation, scratch holds the point's normal, which must equal the scene's
        // normal for the same index.
        const CVector& s = points[i]->scratch;
        EXPECT_EQ(VVec3(s.x, s.y, s.z), scene.vertexNormals[i]) << i;
    }
}

} // namespace

namespace {
// The scene box takes all eight corners of a form's box through its frame, so a turned
// form lies inside it; cameras add their eyes, lights nothing.
TEST(RenderJob, SceneBoxHoldsATurnedCubeAndTheCameraEye) {
    RenderRig rig(4, 4);
    VNewRootCounters counters;
    CVeltraxDoc workspace(rig.app, counters);
    auto* cube = new VObject();
    // A turn of 45 degrees makes the cube's extent along x and y larger than in its own frame. A
    // box taken from two opposite corners alone could come out too small.
    cube->Axis().SetRotation({0, 0, 45});
    cube->RefreshDerived();
    AddCylinder(*cube, {.topRadius = 10, .bottomRadius = 10, .height = 14, .divisions = 4});
    workspace.AddRoot(cube);
    auto* camera = new VCamera();
    camera->Eye().worldPosition = {0, -100, 5};
    workspace.AddRoot(camera);
    auto* light = new VLight();
    // Far outside everything else, so the box would visibly grow if lights were counted.
    light->SetPosition({500, 500, 500});
    workspace.AddRoot(light);
    for (VDrawable* root : workspace.Roots())
        root->PrepareForRender();
    CEnvironment environment;
    VWorkspaceScene scene(workspace, environment, 3);
    VOctree tree = VOctree::Build(scene.Geometry(), {});
    const VBox& box = tree.Box();
    for (VDrawable* d : cube->Points()) {
        // The world positions are tested, since the box is in world coordinates and the points'
        // own ones are not turned.
        const CVector& p = static_cast<VPoint*>(d)->worldPosition;
        EXPECT_TRUE(p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
                    p.z >= box.min.z && p.z <= box.max.z);
    }
    // The eye is the lowest y of the scene and must be the limit exactly, without a margin.
    EXPECT_EQ(box.min.y, -100.0);
    EXPECT_LT(box.max.x, 500.0);
    // Every face of the turned cube can be hit from inside the box.
    VHit hit;
    VTraceCounters c;
    // The rays start on the cube's axis at height 7 and leave in the four directions along x and
    // y, which meet different sides of the turned cube.
    for (VVec3 d : {VVec3(1, 0, 0), VVec3(-1, 0, 0), VVec3(0, 1, 0), VVec3(0, -1, 0)})
        EXPECT_TRUE(TraceRay(tree, scene.Geometry(), hit, {{0, 0, 7}, d}, 1e14, c));
}
} // namespace

namespace {
/// Nine cylinder forms; with a stray, form 4 has a triangle and a line through a point
/// outside its list.
struct CylinderWorkspace {
    // The order of the members matters: the workspace is built from the rig's app and the
    // counters, so both must be declared before it.
    RenderRig rig{4, 4};
    VNewRootCounters counters;
    CVeltraxDoc workspace{rig.app, counters};
    // Held here because no form lists this point; polygons just refer to it.
    std::unique_ptr<VPoint> stray = std::make_unique<VPoint>(CVector(3, 3, 3));

    explicit CylinderWorkspace(bool withStray) {
        // A point outside the forms gets no world position from them, so it is set by hand.
        stray->worldPosition = {3, 3, 3};
        // The forms stand 30 apart with 5, 8, 11 and so on up to 29 divisions. The differing sizes
        // make a wrong offset in the joined arrays show up.
        for (int f = 0; f < 9; ++f) {
            auto* form = new VObject();
            form->Axis().SetPosition({f * 30.0, 0, 0});
            form->RefreshDerived();
            AddCylinder(*form,
                        {.topRadius = 5, .bottomRadius = 8, .height = 9, .divisions = 5 + 3 * f});
            // The triangle is added before the line, and both go to the end of the form's first
            // layer. The scene copy test counts back from the end to find them.
            if (f == 4 && withStray) {
                auto* layer = static_cast<VLayer*>(form->Layers().GetHead());
                auto* odd = new VPolygon();
                odd->AddPoint(static_cast<VPoint*>(form->Points().GetHead()));
                odd->AddPoint(stray.get());
                odd->AddPoint(static_cast<VPoint*>(form->Points().GetTail()));
                layer->AddPolygon(odd);
                auto* line = new VPolygon();
                line->AddPoint(static_cast<VPoint*>(form->Points().GetHead()));
                line->AddPoint(stray.get());
                layer->AddPolygon(line);
            }
            workspace.AddRoot(form);
        }
        // Preparing comes last, when the forms have all their points and polygons, and before any
        // scene is made from the workspace.
        for (VDrawable* root : workspace.Roots())
            root->PrepareForRender();
    }
};

// The four-iterator form of std::equal also compares lengths, so a longer array with the same
// beginning does not pass. A differing polygon count leaves this function at once, because the
// loop below indexes both lists; the calling test goes on.
void ExpectSameGeometry(const VPreparedScene& a, const VPreparedScene& b) {
    ASSERT_EQ(a.PolygonCount(), b.PolygonCount());
    EXPECT_TRUE(
        std::equal(a.positions.begin(), a.positions.end(), b.positions.begin(), b.positions.end()));
    EXPECT_TRUE(std::equal(a.vertexNormals.begin(), a.vertexNormals.end(), b.vertexNormals.begin(),
                           b.vertexNormals.end()));
    EXPECT_TRUE(std::equal(a.cornerVertex.begin(), a.cornerVertex.end(), b.cornerVertex.begin(),
                           b.cornerVertex.end()));
    EXPECT_TRUE(
        std::equal(a.boxPoints.begin(), a.boxPoints.end(), b.boxPoints.begin(), b.boxPoints.end()));
    for (size_t i = 0; i < a.PolygonCount(); ++i) {
        EXPECT_EQ(a.polygons[i].firstCorner, b.polygons[i].firstCorner) << i;
        EXPECT_EQ(a.polygons[i].layer, b.polygons[i].layer) << i;
        EXPECT_EQ(a.polygons[i].minU, b.polygons[i].minU) << i;
        EXPECT_EQ(a.polygons[i].plane.d, b.polygons[i].plane.d) << i;
    }
}

// Forms are copied side by side: any thread count gives the same arrays, in root, layer and
// polygon order, with a point a polygon uses outside its form's list numbered after the
// form's own points and polygons of fewer than three points left out.
TEST(RenderJob, SceneCopyIsTheSameOnAnyNumberOfThreads) {
    CylinderWorkspace w(true);
    CVeltraxDoc& workspace = w.workspace;
    CEnvironment environment;
    // The last argument is the number of threads: one scene is copied on a single thread as the
    // reference, the other on four.
    VWorkspaceScene one(workspace, environment, 3, 1);
    VWorkspaceScene many(workspace, environment, 3, 4);
    const VPreparedScene &a = one.Geometry(), &b = many.Geometry();
    ExpectSameGeometry(a, b);
    // The stray point comes right after form 4's own points; the line is left out.
    size_t before = 0, polygons = 0;
    // Walks over forms 0 to 3 while adding up their points and polygons, and stops on form 4. The
    // sums are the offsets at which form 4 begins in the joined arrays.
    auto root = workspace.Roots().begin();
    for (int f = 0; f < 4; ++f, ++root) {
        before += static_cast<VObject*>(*root)->Points().GetCount();
        polygons += static_cast<VObject*>(*root)->PolygonCount();
    }
    auto* form4 = static_cast<VObject*>(*root);
    // The form's own points come first, so the stray one has the index right after the last of
    // them.
    const size_t strayVertex = before + form4->Points().GetCount();
    EXPECT_EQ(a.positions[strayVertex], VVec3(3, 3, 3));
    // PolygonCount includes the line, so the triangle is the last but one of the form, hence the
    // 2. The line comes after it and does not shift its index.
    const VPreparedPolygon& odd = a.polygons[polygons + form4->PolygonCount() - 2];
    // The stray point was added as the triangle's second corner, which is one past the first.
    EXPECT_EQ(a.cornerVertex[odd.firstCorner + 1], strayVertex);
    size_t all = 0;
    for (VDrawable* r : workspace.Roots())
        all += static_cast<VObject*>(r)->PolygonCount();
    // The workspace counts the line as a polygon and the scene does not, which makes the
    // difference of exactly one.
    EXPECT_EQ(a.PolygonCount(), all - 1);
}

// A copy that frees the forms' points and polygons as it goes (the command line's) is the
// same copy; the forms keep their layers, and a point outside a form's list stays readable
// until every form is copied.
TEST(RenderJob, SceneCopyThatReleasesTheMeshesIsTheSame) {
    for (bool withStray : {false, true}) {
        SCOPED_TRACE(withStray ? "a polygon uses a point outside its form" : "own points only");
        CylinderWorkspace w(withStray);
        CEnvironment environment;
        // The keeping copy has to be made first, because the releasing one empties the forms it
        // reads.
        VWorkspaceScene kept(w.workspace, environment, 3, 4);
        // The final true asks the scene to free points and polygons once they are copied.
        VWorkspaceScene released(w.workspace, environment, 3, 4, true);
        ExpectSameGeometry(kept.Geometry(), released.Geometry());
        for (VDrawable* r : w.workspace.Roots()) {
            auto* form = static_cast<VObject*>(r);
            EXPECT_EQ(form->Points().GetCount(), 0u);
            EXPECT_EQ(form->PolygonCount(), 0u);
            // Layers must survive because they carry the materials, which the scene needs beyond
            // the mesh.
            EXPECT_FALSE(form->Layers().IsEmpty());
        }
    }
}

// Forms copied for the tracer while the workspace loads (and freed then) give the scene a
// loaded workspace gives, damaged and missing form files included.
TEST(RenderJob, FormsCopiedWhileLoadingGiveTheSameScene) {
    CylinderWorkspace w(false);
    int f = 0;
    // Gives the forms the names C0.FRM to C8.FRM, so two of them can be removed or damaged by name
    // after saving.
    for (VDrawable* r : w.workspace.Roots())
        static_cast<VObject*>(r)->SetFileName("C" + std::to_string(f++) + ".FRM");
    const std::string wsp = w.rig.Path(VFileKind::Workspace, "C.WSP");
    VRecordingShell shell;
    ASSERT_TRUE(w.workspace.OnSaveDocument(wsp, shell));
    // The files are changed after the save and before either load, so both ways of loading meet
    // the same missing C2 and the same half of C6.
    std::filesystem::remove(w.rig.Path(VFileKind::Form, "C2.FRM"));
    const std::string cut = w.rig.Path(VFileKind::Form, "C6.FRM");
    std::vector<uint8_t> bytes = ReadFileBytes(cut);
    bytes.resize(bytes.size() / 2);
    WriteFileAtomically(cut, bytes, false);

    CEnvironment environment;
    // Opens the file with or without an observer. Threads and observer are set before the opening,
    // since the forms are copied while they load.
    auto open = [&](VFormCopies* copies) {
        auto doc = std::make_unique<CVeltraxDoc>(w.rig.app, w.counters);
        doc->SetLoadThreads(4);
        doc->SetFormLoadObserver(copies);
        VRecordingShell quiet;
        // A missing and a cut form file must not make the opening fail; the workspace loads with
        // what is there.
        EXPECT_TRUE(doc->OnOpenDocument(wsp, quiet));
        return doc;
    };
    auto loaded = open(nullptr);
    for (VDrawable* root : loaded->Roots())
        root->PrepareForRender();
    // The reference takes the usual way: load everything, prepare the roots, then copy the scene
    // from them.
    VWorkspaceScene expected(*loaded, environment, 3, 4);
    VFormCopies copies;
    auto streamed = open(&copies);
    auto plain = loaded->Roots().begin();
    size_t index = 0;
    for (VDrawable* r : streamed->Roots()) {
        auto* form = static_cast<VObject*>(r);
        // The points are already gone right after loading, before a scene exists, which is the
        // memory this way of loading saves.
        EXPECT_EQ(form->Points().GetCount(), 0u) << "form " << index;
        // Both documents list their roots in the same order, so the second iterator moves along
        // with the loop. The damaged and the missing form must keep as many layers as in the plain
        // load.
        EXPECT_EQ(form->Layers().GetCount(), static_cast<VObject*>(*plain++)->Layers().GetCount());
        ++index;
    }
    // The streamed roots are not prepared here: their meshes come from the copies, and the forms
    // supply what is left in them.
    VWorkspaceScene fromCopies(*streamed, environment, 3, 4, true, &copies);
    index = 0;
    // A copy can be taken once, by the index of its root. Getting null for each index shows that
    // the scene has used them all and none lingers in memory.
    for (VDrawable* r : streamed->Roots()) // the scene took every copy
        EXPECT_EQ(copies.Take(index++, *static_cast<VObject*>(r)), nullptr);
    ExpectSameGeometry(expected.Geometry(), fromCopies.Geometry());
    // Two empty scenes would also be equal, so the comparison counts only if there are polygons.
    EXPECT_GT(expected.Geometry().PolygonCount(), 0u);
}
} // namespace
