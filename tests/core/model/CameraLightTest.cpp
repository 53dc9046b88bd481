// Cameras and lights: placement, the camera basis and camera space, selection and their records.
#include "ModelTestUtil.h"
#include "framework/RecordingSurface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Light.h"
#include "model/ViewTran.h"
#include "view/ElementPainter.h"

#include <gtest/gtest.h>

using namespace modeltest;

// Place turns one point and a size into a full camera: the look point lands a quarter of the size
// away along minus x, here 100 / 4 = 25, and the basis follows from the points.
TEST(Camera, PlacedCameraLooksAlongMinusXWithZUp) {
    VCamera camera;
    EXPECT_EQ(camera.GetName(), "CAMERAX");
    camera.Place({0, 0, 0}, 100);
    EXPECT_EQ(camera.Look().worldPosition, CVector(-25, 0, 0));
    EXPECT_EQ(camera.W(), CVector(-1, 0, 0));
    EXPECT_EQ(camera.V(), CVector(0, 0, 1));
    EXPECT_EQ(camera.U(), CVector(0, 1, 0));
    // The offset from the eye is dotted with U, V and W: (-10, 1, 2) gives 1 along U, 2 along V
    // and 10 along W, so depth is positive in front of the camera.
    CVector c = camera.ToCameraSpace({-10, 1, 2});
    EXPECT_EQ(c, CVector(1, 2, 10));
    VViewTran view;
    view.SetKind(VViewTran::kCamera);
    view.SetCamera(&camera);
    view.SetClientRect(0, 0, 100, 100);                      // 10 pixels per unit on the plane
    // The centre of the 100 pixel client area is (50, 50), so x is 50 + 1 * 10 = 60 and y is 50 -
    // 2 * 10 = 30, because screen y grows downwards.
    EXPECT_EQ(view.WorldToScreenPoint(c), (VPixel{60, 30})); // plane (1, -2)
}

TEST(Camera, MovingTheEyeTurnsTheCameraAndDegenerateUpGivesZeroVectors) {
    VCamera camera;
    camera.Place({0, 0, 0}, 100);
    // Setting the position moves the eye and leaves the look point where it was, so the viewing
    // direction becomes (0, -25, 0), normalised to (0, -1, 0).
    camera.SetPosition({-25, 25, 0});
    EXPECT_EQ(camera.Look().worldPosition, CVector(-25, 0, 0));
    EXPECT_EQ(camera.W(), CVector(0, -1, 0));
    // Dragging a point moves it alone; the basis follows when the drag is done.
    const CVector before = camera.V();
    camera.MoveAt(0, &camera.Up(), {-25, -10, 0}); // onto the viewing line
    EXPECT_EQ(camera.V(), before);
    camera.MoveAtDone(0, &camera.Up(), {-25, -10, 0});
    // With eye, look and up on one line, up has no part perpendicular to W. V and U must then be
    // plain zero vectors and not the result of dividing by a zero length.
    EXPECT_EQ(camera.V(), CVector());
    EXPECT_EQ(camera.U(), CVector());
}

TEST(Camera, SelectionGoesThroughTheEyeAndTheListNeverReorders) {
    VCamera camera;
    VObList* points = camera.GetLevelList(0);
    EXPECT_EQ(points, camera.GetLevelList(3));
    // The return value is the change in the selected count, and selecting the camera as a whole is
    // carried out on its eye point.
    EXPECT_EQ(camera.SetSelected(true), 1);
    EXPECT_TRUE(camera.Eye().IsSelected());
    EXPECT_EQ(points->GetSelectedCount(), 1);
    points->Select(&camera.Up(), true);
    // Selecting the up point would bring it to the head of a reordering list. The camera's list
    // has a fixed order, so the eye stays first and the up point last.
    EXPECT_EQ(points->GetHead(), &camera.Eye());
    EXPECT_EQ(points->GetTail(), &camera.Up());
    EXPECT_TRUE(camera.HasSelectionAt(0));
    EXPECT_FALSE(camera.HasSelectionAt(1));
    EXPECT_EQ(camera.GetLevelName(2), "Camera");
}

TEST(Camera, RecordRoundTripsAndRebuildsTheBasis) {
    VCamera camera;
    camera.SetName("Cam1");
    camera.Place({1, 2, 3}, 120);
    camera.SetFrameWidth(12.5);
    Bytes expected;
    Word(expected, 1);
    Str(expected, "Cam1");
    Word(expected, 1);
    Word(expected, 1);
    Vec(expected, 1, 2, 3);
    // The look point stores x = 1 - 120 / 4 = -29.
    Vec(expected, -29, 2, 3);
    Vec(expected, 1, 2, 13);
    Dbl(expected, 10.0);
    Dbl(expected, 12.5);
    Bytes bytes = Store([&](VArchiveStream& ar) { camera.Serialize(ar); });
    EXPECT_EQ(bytes, expected) << Hex(bytes);
    VCamera back;
    Load(bytes, [&](VArchiveStream& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetName(), "Cam1");
    // U, V and W are not in the record, so loading has to derive them again from the three stored
    // points.
    EXPECT_EQ(back.W(), CVector(-1, 0, 0));
    EXPECT_EQ(back.FrameWidth(), 12.5);
    EXPECT_EQ(Store([&](VArchiveStream& ar) { back.Serialize(ar); }), bytes);
}

TEST(Light, NewLightIsWhiteAndItsRecordRoundTrips) {
    VLight light;
    EXPECT_EQ(light.GetColor(), CVector(255, 255, 255));
    EXPECT_EQ(light.GetName(), "");
    light.SetName("Lht1");
    light.Place({4, 5, 6}, 200);
    EXPECT_EQ(light.GetPosition(), CVector(4, 5, 6));
    Bytes expected;
    Word(expected, 1);
    Str(expected, "Lht1");
    Vec(expected, 255, 255, 255);
    Word(expected, 1);
    Word(expected, 1);
    Vec(expected, 4, 5, 6);
    Bytes bytes = Store([&](VArchiveStream& ar) { light.Serialize(ar); });
    EXPECT_EQ(bytes, expected) << Hex(bytes);
    VLight back;
    Load(bytes, [&](VArchiveStream& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetPosition(), CVector(4, 5, 6));
    EXPECT_EQ(back.GetName(), "Lht1");
    // The record has no field for the selection, so a loaded light starts deselected.
    EXPECT_FALSE(back.IsSelected());
}

TEST(Light, TopViewShowsFourSegments) {
    VLight light;
    VViewTran view;
    view.SetKind(VViewTran::kTop);
    view.SetClientRect(0, 0, 400, 300);
    VRecordingSurface surface;
    ElementPainter().Draw(light, view, surface, kDrawNormal);
    EXPECT_EQ(surface.Lines().size(), 4u); // the two z segments meet in the centre and are left out
    EXPECT_EQ(surface.ops[1].pen.color, (VColor{128, 128, 0}));
    VRecordingSurface hidden;
    view.SetKind(VViewTran::kCamera);
    view.SetShowEditingObjects(false);
    ElementPainter().Draw(light, view, hidden, kDrawNormal);
    EXPECT_TRUE(hidden.ops.empty());
}
