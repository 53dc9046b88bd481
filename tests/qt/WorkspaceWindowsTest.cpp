// Workspace windows: a new workspace's quad view, windows restored from and recorded to the
// file, the pixels of drawn views (inverted twice leaves them), scrolling and the view dialogs.
#include "WorkspaceAppFixture.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "framework/RecordingShell.h"
#include "framework/WindowArrangement.h"
#include "framework/qt/ChildFrame.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "tests/TempDir.h"
#include "view/ElementPainter.h"
#include "view/PaintPieces.h"
#include "view/UpdateHint.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"
#include "view/qt/ImageSurface.h"
#include "view/qt/PictureLayers.h"
#include "view/qt/ViewDialogs.h"
#include "view/qt/WorkspaceViewWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// These tests open workspaces in a running application and check their windows from several sides:
// placement and titles, the records kept in the file, the drawn pixels, scrolling and the
// properties dialog. The helpers create a workspace, list its view widgets in window order and add
// known geometry to it. For a new workspace that order is Top, Front, Right, Camera, and tests
// index into it. Pictures are cached until a view is invalidated, so the drawing tests call
// Invalidate() before comparing, and copy a picture they want to keep.
class WorkspaceWindows : public VWorkspaceAppFixture {
protected:
    CVeltraxDoc* NewWorkspace() {
        auto* doc =
            dynamic_cast<CVeltraxDoc*>(app->NewDocument(*app->TemplateFor(VMenuKind::Workspace)));
        // The new windows get their final sizes through queued events, so these are handled before
        // a test reads sizes or pixels.
        QApplication::processEvents();
        return doc;
    }
    std::vector<VWorkspaceViewWidget*> Widgets(VDocument& doc) const {
        std::vector<VWorkspaceViewWidget*> list;
        // The list has the same indexes as WindowsOf(); a window with another kind of view would
        // leave a null entry rather than shift the rest.
        for (VChildFrame* f : frame->WindowsOf(doc))
            list.push_back(dynamic_cast<VWorkspaceViewWidget*>(f->View()));
        return list;
    }
    /// A square of 40 units around the origin in the z = 0 plane, as a form.
    static VObject* AddSquare(CVeltraxDoc& doc) {
        std::unique_ptr<VObject> form = doc.MakeNewForm();
        auto* layer = new VLayer;
        form->AddLayer(layer);
        auto* polygon = new VPolygon;
        for (CVector p : {CVector{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}}) {
            auto* point = new VPoint(p);
            // The form and the polygon refer to the same point object, so the point is created
            // once and handed to both.
            form->AddPoint(point);
            polygon->AddPoint(point);
        }
        layer->AddPolygon(polygon);
        // Derived data is computed from the points and polygons, so this comes after the last of
        // them is added.
        form->RefreshDerived();
        // Ownership passes to the document here; the raw pointer is kept only so the caller can
        // refer to the form.
        VObject* raw = form.release();
        doc.AddRoot(raw);
        return raw;
    }
    struct LightAndCamera {
        VLight* light;
        VCamera* camera;
    };
    /// A light and a camera (Cam1) looking at the origin from the front, above.
    static LightAndCamera AddLightAndCamera(CVeltraxDoc& doc) {
        auto* light = new VLight;
        light->SetPosition({30, -40, 50});
        doc.AddRoot(light);
        auto* camera = new VCamera;
        camera->SetName("Cam1");
        camera->Eye().worldPosition = {-60, -150, 80};
        // The up point is a position, not a direction: it lies 50 units above the eye, at (-60,
        // -150, 130).
        camera->Up().worldPosition = camera->Eye().worldPosition + CVector(0, 0, 50);
        // The basis depends on the eye and up positions, so it is recomputed after both are set
        // and before a view uses the camera.
        camera->RecomputeBasis();
        doc.AddRoot(camera);
        return {light, camera};
    }
};

VRect NormalRect(VChildFrame* f) {
    return f->GetNormalRect();
}

} // namespace

TEST_F(WorkspaceWindows, NewWorkspaceOpensFourViewsInAQuadView) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    std::vector<VChildFrame*> frames = frame->WindowsOf(*doc);
    ASSERT_EQ(frames.size(), 4u);
    const VViewKind kinds[] = {VViewKind::Top, VViewKind::Front, VViewKind::Right,
                               VViewKind::Camera};
    const VSize client = frame->ClientSize();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i]->GetViewKind(), kinds[i]);
        EXPECT_EQ(NormalRect(frames[i]), QuadRect(kinds[i], client)) << i;
    }
    // The title joins the window's number, the document title with its modified mark, and the view
    // kind.
    EXPECT_EQ(frames[0]->windowTitle(), "<1> WSP1*:Top");
    EXPECT_TRUE(doc->IsModified());
    // Other status texts may follow this one, so the whole list is searched instead of just its
    // end.
    EXPECT_NE(std::find(shell.statusTexts.begin(), shell.statusTexts.end(),
                        "Arranging workspace windows into a quad-view"),
              shell.statusTexts.end());
    for (VWorkspaceViewWidget* w : Widgets(*doc)) {
        const VViewTran& tran = w->View().Tran();
        EXPECT_EQ(tran.GetStoredViewWidth(), 200);
        // The transform must know the viewport's real size, or world points would map to the wrong
        // pixels.
        EXPECT_EQ(tran.GetClientRight(), w->viewport()->width());
        EXPECT_EQ(tran.GetClientBottom(), w->viewport()->height());
        // The set-up of a new workspace gives even the Camera view the ranges of the others.
        EXPECT_EQ(w->horizontalScrollBar()->minimum(), -500);
        EXPECT_EQ(w->verticalScrollBar()->maximum(), 500);
        EXPECT_EQ(w->viewport()->cursor().shape(),
                  tran.IsCameraView() ? Qt::ArrowCursor : Qt::CrossCursor);
    }

    // The Top view shows the grid with its blue axes, the axis indicator and no objects.
    VWorkspaceViewWidget* top = Widgets(*doc)[0];
    const QImage& picture = top->Picture();
    const int w = picture.width(), h = picture.height();
    const QRgb blue = qRgb(0, 0, 128), grey = qRgb(128, 128, 128), black = qRgb(0, 0, 0);
    int blueOnAxis = 0, greyOnLine = 0;
    for (int y = 0; y < h; ++y)
        blueOnAxis += picture.pixel(w / 2, y) == blue;
    // For a picture 500 pixels wide and 200 units across, 10 units are 25 pixels, so the line is
    // at column 250 + 25 = 275.
    const int gridLine = w / 2 + int(10 * double(w) / 200); // the line at y = 10
    for (int y = 0; y < h; ++y)
        greyOnLine += picture.pixel(gridLine, y) == grey;
    // With a height of 300, the count must lie between 100 and 200; a solid line would give about
    // 300 and a missing one about 0.
    EXPECT_GT(blueOnAxis, h / 3); // dotted: about half of the pixels
    EXPECT_LT(blueOnAxis, h * 2 / 3);
    EXPECT_GT(greyOnLine, h / 3);
    EXPECT_EQ(picture.pixel(20, h - 4), black); // the indicator, 2 pixels wide
    EXPECT_EQ(picture.pixel(20, h - 5), black);
    EXPECT_EQ(picture.pixel(4, h - 20), black);
}

TEST_F(WorkspaceWindows, SavingAndOpeningRestoresTheWindows) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    std::vector<VChildFrame*> frames = frame->WindowsOf(*doc);
    std::vector<VWorkspaceViewWidget*> widgets = Widgets(*doc);
    frames[0]->MoveWindow({10, 20, 410, 330});
    // The centre, width and grid size set here all differ from a new view's, so finding them again
    // after opening shows that they came from the file.
    widgets[0]->View().Tran().SetCenter(30, -40);
    widgets[0]->View().Tran().SetViewWidth(150);
    widgets[0]->View().SetGridSize(5);
    frames[2]->close(); // the Right window goes, and with it its record
    // Closing a window only schedules its deletion. Deferred deletions are not carried out by
    // processEvents() outside a running event loop, so they are requested by type.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(doc->Views().size(), 3u);
    // The old list still holds a pointer to the closed window. In the new one the Camera window
    // has moved from index 3 to 2.
    frames = frame->WindowsOf(*doc);
    // The rectangles are taken now because closing the document destroys these frames.
    const VRect topRect = NormalRect(frames[0]), cameraRect = NormalRect(frames[2]);

    const std::string path = dir.File("WORKSPCE/TWO.WSP");
    doc->SetPathName(path);
    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    ASSERT_TRUE(app->CloseDocument(*doc));
    QApplication::processEvents();

    auto* opened = dynamic_cast<CVeltraxDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(opened, nullptr);
    QApplication::processEvents();
    frames = frame->WindowsOf(*opened);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->GetViewKind(), VViewKind::Top);
    EXPECT_EQ(frames[1]->GetViewKind(), VViewKind::Front);
    EXPECT_EQ(frames[2]->GetViewKind(), VViewKind::Camera);
    EXPECT_EQ(NormalRect(frames[0]), topRect);
    EXPECT_EQ(NormalRect(frames[2]), cameraRect);
    const CVeltraxView& top = Widgets(*opened)[0]->View();
    EXPECT_EQ(top.Tran().GetCenterX(), 30);
    EXPECT_EQ(top.Tran().GetCenterY(), -40);
    EXPECT_EQ(top.Tran().GetStoredViewWidth(), 150);
    EXPECT_EQ(top.GetGridSize(), 5);
    // The scroll bar's value is the centre itself, in world units.
    EXPECT_EQ(Widgets(*opened)[0]->horizontalScrollBar()->value(), 30);
    // Restoring the windows must not count as a change, so the title has no star either.
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(frames[0]->windowTitle(), "<1> TWO.WSP:Top");
}

TEST_F(WorkspaceWindows, InvertedDrawingTwiceLeavesThePixels) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    VObject* form = AddSquare(*doc);
    VWorkspaceViewWidget* top = Widgets(*doc)[0];
    top->Invalidate();
    const QImage before = top->Picture().copy();
    const VPixel corner = top->View().Tran().WorldToScreenPoint({-20, -20, 0}); // top left
    // Five pixels along the edge from the corner, which keeps the sample on the line and off its
    // end point.
    const int x = corner.x + 5, edge = corner.y;
    EXPECT_EQ(before.pixel(x, edge), qRgb(0, 0, 0));

    // Rubber drawing inverts the pixels it covers, so the same hint both draws and erases: black 0
    // becomes 255, and the second pass brings it back to 0.
    top->View().Views().UpdateAllViews(nullptr, kHintDrawRubber, form);
    const QImage once = top->Picture().copy();
    EXPECT_NE(once, before);
    EXPECT_EQ(once.pixel(x, edge), qRgb(255, 255, 255)); // black inverted
    top->View().Views().UpdateAllViews(nullptr, kHintDrawRubber, form);
    EXPECT_EQ(top->Picture(), before);
}

TEST_F(WorkspaceWindows, FourViewsDrawnSideBySideMatchThemDrawnOneByOne) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    AddSquare(*doc);
    auto [light, camera] = AddLightAndCamera(*doc);
    std::vector<VWorkspaceViewWidget*> views = Widgets(*doc);
    ASSERT_EQ(views.size(), 4u);
    // The Camera view needs a camera to show the scene through; the other three project along an
    // axis.
    views[3]->View().Tran().SetCamera(camera);

    // All four out of date: the first paint draws them together.
    for (VWorkspaceViewWidget* v : views)
        v->Invalidate();
    (void)views[0]->Picture();
    std::vector<QImage> together;
    // Only the first call above had to draw; the copies keep these results safe from the redrawing
    // below.
    for (VWorkspaceViewWidget* v : views)
        together.push_back(v->Picture().copy());
    // One at a time: each alone out of date.
    for (size_t i = 0; i < views.size(); ++i) {
        // The other views are up to date at this point, so this one is drawn alone.
        views[i]->Invalidate();
        EXPECT_EQ(views[i]->Picture(), together[i]) << "view " << i;
    }
    // Guards against a comparison that succeeds merely because all the pictures are blank.
    EXPECT_NE(together[0], together[1]) << "the views show different projections";
    const VPixel corner = views[0]->View().Tran().WorldToScreenPoint({-20, -20, 0});
    EXPECT_EQ(together[0].pixel(corner.x + 5, corner.y), qRgb(0, 0, 0)) << "the square is drawn";
}

TEST_F(WorkspaceWindows, ViewsDrawnInPiecesMatchThemDrawnWhole) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    // Grids of squares (some remembered highlighted), a square, a light and a camera;
    // one grid, one of its polygons and the light selected.
    std::vector<VObject*> grids;
    // A third grid so fine that its lines are one pixel long.
    const struct {
        CVector corner;
        double step;
    } placed[] = {{{-60, -50, 0}, 5.0}, {{10, 5, 20}, 5.0}, {{-30, 30, -10}, 0.35}};
    for (const auto& [corner, step] : placed) {
        std::unique_ptr<VObject> form = doc->MakeNewForm();
        auto* layer = new VLayer;
        form->AddLayer(layer);
        // Nine squares a side need ten points a side, so each grid has 100 points and 81 polygons.
        constexpr int n = 9;
        std::vector<VPoint*> points;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                // The height rises with i and falls with j, so the grid is a tilted plane and its
                // squares stay planar. With a step of 5 it changes by 2 per index, reaching 18
                // above the corner at i = 9, j = 0.
                points.push_back(
                    new VPoint(corner + CVector(step * i, step * j, step / 2.5 * (i - j))));
                form->AddPoint(points.back());
            }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                auto* polygon = new VPolygon;
                // Points are stored row by row, ten to a row, and the indexes go round the square:
                // for i = 0, j = 0 they are 0, 10, 11, 1.
                for (int k : {i * (n + 1) + j, (i + 1) * (n + 1) + j, (i + 1) * (n + 1) + j + 1,
                              i * (n + 1) + j + 1})
                    polygon->AddPoint(points[size_t(k)]);
                layer->AddPolygon(polygon);
                // The sums 0, 5, 10 and 15 qualify, which highlights 1 + 6 + 7 + 2 = 16 of the 81
                // squares, spread in diagonals.
                if ((i + j) % 5 == 0) polygon->ResolveDrawMode(kDrawHighlight);
            }
        form->RefreshDerived();
        grids.push_back(form.release());
        doc->AddRoot(grids.back());
    }
    AddSquare(*doc);
    auto [light, camera] = AddLightAndCamera(*doc);
    doc->Roots().Select(grids[0], true);
    doc->Roots().Select(light, true);
    // This selects a polygon inside the grid, separately from the selection of the roots above.
    static_cast<VLayer*>(grids[0]->Layers().GetHead())->Polygons().GetHead()->SetSelected(true);
    std::vector<VWorkspaceViewWidget*> views = Widgets(*doc);
    ASSERT_EQ(views.size(), 4u);
    views[3]->View().Tran().SetCamera(camera);

    struct Picture {
        // The image comes first because the members after it draw on it: members are destroyed in
        // reverse order, so it outlives them.
        QImage image;
        std::shared_ptr<VImagePainter> painter;
        std::unique_ptr<VImageSurface> surface;
        std::unique_ptr<VPictureLayers> layers;
        std::unique_ptr<VPaintInPieces> paint;
    };
    // Each view on a picture of its own, in `pieces` pieces (drawn side by side with the
    // other views' at the Root level); one: the paint drawn whole.
    const auto paint = [&](size_t pieces) {
        // The vector gets its full size at once and never grows, since painters and paints keep
        // referring to the images and surfaces inside its elements.
        std::vector<Picture> pictures(views.size());
        std::vector<VPaintInPieces*> paints;
        for (size_t i = 0; i < views.size(); ++i) {
            Picture& p = pictures[i];
            CVeltraxView& view = views[i]->View();
            // The size of the window's own picture is used, so that the two can be compared pixel
            // by pixel.
            p.image = QImage(views[i]->Picture().size(), QImage::Format_RGB32);
            p.image.fill(Qt::white);
            p.painter = std::make_shared<VImagePainter>(p.image);
            p.surface = std::make_unique<VImageSurface>(p.painter);
            PrepareSurface(*p.surface);
            p.layers = std::make_unique<VPictureLayers>(p.painter, pieces);
            const VPaintRequest request{view.Tran(), view.GetGridSize(), doc->Roots(),
                                        doc->EditState().level, false};
            p.paint = std::make_unique<VPaintInPieces>(
                request, *p.surface,
                [painter = p.painter] { return std::make_unique<VImageSurface>(painter); },
                p.layers.get(), pieces, ElementPainter(), 1);
            paints.push_back(p.paint.get());
        }
        // At the Root level all four views go into one call and are drawn side by side. At other
        // levels each view gets a call of its own, through a span over a single pointer.
        if (doc->EditState().level == 0) {
            DrawSideBySide(paints);
        } else {
            for (VPaintInPieces* one : paints)
                DrawSideBySide(std::span(&one, 1));
        }
        std::vector<QImage> images;
        for (Picture& p : pictures) {
            // Keeps the image and lets go of everything that drew on it, so that no painter is
            // still attached when the image is handed out.
            p = Picture{std::move(p.image), {}, {}, {}, {}};
            images.push_back(p.image);
        }
        return images;
    };
    // The two levels cover both branches of the lambda above.
    for (int level : {0, 3}) {
        doc->EditState().level = level;
        // One piece is the reference; it is first checked against what the window itself draws,
        // then the split paintings are checked against it.
        const std::vector<QImage> whole = paint(1);
        for (size_t i = 0; i < views.size(); ++i) {
            // The cached picture may have been drawn at the previous level, so it has to be
            // redrawn.
            views[i]->Invalidate();
            EXPECT_EQ(views[i]->Picture(), whole[i]) << "the window draws it so, view " << i;
        }
        for (size_t pieces : {2, 3, 7}) {
            const std::vector<QImage> split = paint(pieces);
            for (size_t i = 0; i < views.size(); ++i)
                EXPECT_EQ(split[i], whole[i])
                    << "level " << level << ", view " << i << ", " << pieces << " pieces";
        }
    }
}

TEST_F(WorkspaceWindows, ScrollBarsMoveTheCentre) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    VWorkspaceViewWidget* front = Widgets(*doc)[1];
    QScrollBar* bar = front->horizontalScrollBar();
    // A single step is 20 units, a tenth of the view width of 200.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(front->View().Tran().GetCenterX(), 20);
    EXPECT_EQ(bar->value(), 20);
    // A page is 100 units, half the view width: 20 - 100 = -80.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(front->View().Tran().GetCenterX(), -80);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(front->View().Tran().GetCenterX(), 500);
    EXPECT_EQ(bar->value(), 500);
    // The vertical bar starts from 0, so one page down gives 100.
    front->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(front->View().Tran().GetCenterY(), 100);
}

TEST_F(WorkspaceWindows, NewWindowCopiesTheActiveView) {
    CVeltraxDoc* doc = NewWorkspace();
    ASSERT_NE(doc, nullptr);
    VChildFrame* right = frame->WindowsOf(*doc)[2];
    // The command copies the active window, so the Right view is made active first; the centre (7,
    // 8) then tells a copy from a fresh view.
    frame->MdiArea()->setActiveSubWindow(right);
    Widgets(*doc)[2]->View().Tran().SetCenter(7, 8);
    frame->Execute(VCommandId::WindowNew);
    QApplication::processEvents();
    std::vector<VChildFrame*> frames = frame->WindowsOf(*doc);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[4]->GetViewKind(), VViewKind::Right);
    EXPECT_EQ(Widgets(*doc)[4]->View().Tran().GetCenterX(), 7);
    // The new window also adds a record to the document, and so would be saved with it.
    EXPECT_EQ(doc->Views().size(), 5u);
    EXPECT_EQ(frames[4]->windowTitle(), "<5> WSP1*:Right");
    EXPECT_EQ(shell.statusTexts.back(), "New view added");
}

TEST_F(WorkspaceWindows, ViewPropertiesRefuseWidthsOutOfRange) {
    struct Case {
        const char* viewWidth;
        const char* worldWidth;
        const char* message;
        int focused; // 0 View Width, 1 World Width
    };
    // Each case has one bad field, so one message is expected, and the last one shows that the
    // second field is checked as well.
    for (const Case& c : {Case{"0", "1000", "Please enter a number between 0.01 and 30000.", 0},
                          Case{"abc", "1000", "Please enter a number.", 0},
                          Case{"200", "30001", "Please enter a number between 0 and 30000.", 1}}) {
        VRecordingShell dialogShell;
        VParallelViewPropertiesData data;
        VParallelViewPropertiesDialog dialog(dialogShell, nullptr, data);
        dialog.show();
        EXPECT_EQ(dialog.ViewWidthEdit()->text(), "100");
        dialog.ViewWidthEdit()->setText(c.viewWidth);
        dialog.WorldWidthEdit()->setText(c.worldWidth);
        dialog.accept();
        ASSERT_EQ(dialogShell.messages.size(), 1u) << c.viewWidth;
        EXPECT_EQ(dialogShell.messages[0].text, c.message);
        EXPECT_TRUE(dialog.isVisible());
        QLineEdit* edits[] = {dialog.ViewWidthEdit(), dialog.WorldWidthEdit()};
        // After a refusal the focus must be on the field at fault, not simply on the first one.
        EXPECT_EQ(dialog.focusWidget(), edits[c.focused]) << c.message;
    }
    VRecordingShell dialogShell;
    VParallelViewPropertiesData data;
    VParallelViewPropertiesDialog dialog(dialogShell, nullptr, data);
    dialog.show();
    dialog.ViewWidthEdit()->setText("250.5");
    dialog.GridSizeEdit()->setText("2.5");
    dialog.GridSnapBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 250.5 and 2.5 have exact binary forms, so comparing for equality holds here.
    EXPECT_EQ(data.viewWidth, 250.5);
    EXPECT_EQ(data.gridSize, 2.5);
    EXPECT_TRUE(data.gridSnap);
}

TEST_F(WorkspaceWindows, RecordsFromAFileAreShownWithinBounds) {
    // A file with more windows than are shown, and placements no window can have.
    const std::string path = dir.File("WORKSPCE/MANY.WSP");
    {
        // The file is written from a document that has no windows, so the placements are exactly
        // the ones set here. The block ends its life before the application opens the file.
        CVeltraxDoc written(app->AppDirectory(), app->RootCounters());
        for (int i = 0; i < 70; ++i) {
            VViewRecord& record = written.AddView();
            record.viewTran.SetKind(VViewTran::kTop);
            // Each record is a 300 by 240 rectangle, one pixel further right than the one before,
            // so a window can be traced to its record.
            record.placement.normalLeft = int16_t(10 + i);
            record.placement.normalTop = 10;
            record.placement.normalRight = int16_t(310 + i);
            record.placement.normalBottom = 250;
        }
        // The last four numbers are left, top, right and bottom. The three records are far larger
        // than the client area, inverted with right before left, and one pixel in size.
        written.Views()[0]->placement = {22, 0, 1, -1, -1, -1, -1, 200, 100, 30000, 32000};
        written.Views()[1]->placement = {22, 0, 1, -1, -1, -1, -1, 300, 300, 100, 100};
        written.Views()[2]->placement = {22, 0, 1, -1, -1, -1, -1, 40, 50, 41, 51};
        ASSERT_TRUE(written.OnSaveDocument(path, shell));
    }
    auto* doc = dynamic_cast<CVeltraxDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
    std::vector<VChildFrame*> frames = frame->WindowsOf(*doc);
    ASSERT_EQ(frames.size(), 64u);
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back().text,
              "This workspace records 70 windows; the first 64 are shown.");
    // Recorded windows open inside the client area, however large they were recorded.
    const QRect client(QPoint(0, 0), frames[0]->mdiArea()->viewport()->size());
    for (VChildFrame* f : frames)
        EXPECT_TRUE(client.contains(f->geometry()))
            << f->geometry().x() << "," << f->geometry().y();
    // The top left corner is kept as recorded and only the far corner is pulled in to the edge of
    // the client area.
    EXPECT_EQ(frames[0]->geometry(),
              QRect(QPoint(200, 100), client.bottomRight())); // 30000 x 32000
    EXPECT_GT(frames[1]->width(), 0);   // an empty rectangle leaves the window as it was made
    EXPECT_GE(frames[2]->width(), 120); // too small to grab: made bigger
    // Record 5 was never altered: its left is 10 + 5 = 15, its width 315 - 15 = 300 and its height
    // 250 - 10 = 240.
    EXPECT_EQ(frames[5]->geometry(), QRect(15, 10, 300, 240));

    // Saving keeps the records without a window.
    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    // Reading the file back shows that the six records past the 64 shown windows survived the
    // save.
    CVeltraxDoc reread(app->AppDirectory(), app->RootCounters());
    ASSERT_TRUE(reread.OnOpenDocument(path, shell));
    EXPECT_EQ(reread.Views().size(), 70u);
    // The last record had no window, so its left must still be the 10 + 69 = 79 it was written
    // with.
    EXPECT_EQ(reread.Views()[69]->placement.normalLeft, 79);
}
