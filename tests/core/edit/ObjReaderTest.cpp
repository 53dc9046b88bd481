// The OBJ and MTL reader: what it reads, and the faults it names by line.
#include "edit/ObjReader.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Feeds short OBJ and MTL texts to the parsers, without touching the disk, and checks the model
// they return or the error they throw. A parsed model has groups, each with runs of faces by
// material, and the faces index one shared vertex list. Faults come as VObjError with a line
// number, which the tests compare along with the message.
TEST(ObjReader, GroupsMaterialsAndIndexForms) {
    VObjModel m = ParseObj("mtllib a.mtl\n"
                           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0 # a comment\n"
                           "f 1 2 3\n" // before any group: the file's group
                           "o Box\nusemtl red\n"
                           "f 1/1 2/2/2 3//3 4\n" // every vertex form
                           "usemtl blue\nf -4 -3 -2\n"
                           "usemtl red\nf 4 3 2\n" // back to red: the same run
                           "g Box\nf 1 2\n",       // the same group again; too few vertices
                           "m.obj");
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.groups[0].name, "m.obj");
    EXPECT_EQ(m.groups[1].name, "Box");
    // Runs are found again by material within a group, and groups by name, so going back to red or
    // to Box adds to what is there.
    ASSERT_EQ(m.groups[1].runs.size(), 2u);
    EXPECT_EQ(m.groups[1].runs[0].material, "red");
    EXPECT_EQ(m.groups[1].runs[0].faces.size(), 2u);
    EXPECT_EQ(m.groups[1].runs[1].faces.size(), 1u);
    const VObjFace& quad = m.groups[1].runs[0].faces[0];
    ASSERT_EQ(quad.count, 4u);
    // A face stores where its vertices start in the shared list and how many there are. Indices
    // are kept from 0, so the file's 4 is stored as 3.
    EXPECT_EQ(m.faceVertices[quad.first + 3], 3u);
    const VObjFace& relative = m.groups[1].runs[1].faces[0];
    // Negative indices count back from the latest vertex: with 4 read so far, -4 is the first one,
    // stored as 0.
    EXPECT_EQ(m.faceVertices[relative.first], 0u);
    EXPECT_EQ(m.skippedFaces, 1u);
    EXPECT_EQ(m.FaceCount(), 4u);
    EXPECT_EQ(m.materialLibraries, std::vector<std::string>{"a.mtl"});
}

TEST(ObjReader, HostileInputIsRefusedNamingTheLine) {
    // Lines count from 1 and blank ones are included, as the case starting with two empty lines
    // shows. Index 0 is refused because OBJ starts at 1, and -4 because only 3 vertices precede
    // it.
    struct Case {
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {"v 0 0 0\nf 1 2 3\n", 2, "out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", 4, "out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n", 4, "out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n", 4, "not an index"},
        {"v 0 nan 0\n", 1, "not a finite number"},
        {"v 0 1e999 0\n", 1, "not a finite number"},
        {"v 0 0\n", 1, "missing coordinate"},
        {"v 1 2 x\n", 1, "not a finite number"},
        {"\n\nv 0 0 0\nf a b c\n", 4, "not an index"},
        {"mtllib ../../etc/secret.mtl\n", 1, "outside the model's directory"},
        {"mtllib /etc/passwd\n", 1, "outside the model's directory"},
        {"v 0 0 0\n" + std::string(70000, ' ') + "\n", 2, "longer than"},
    };
    for (const Case& c : cases) {
        try {
            ParseObj(c.text, "m.obj");
            // Reached when the parser accepts the text. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 60);
        } catch (const VObjError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("m.obj line ", 0), 0u) << e.what();
        }
    }
}

TEST(ObjReader, MaterialLibraryValues) {
    std::vector<VObjMaterial> m = ParseMtl("Kd 1 1 1\n" // before newmtl: belongs to nothing
                                           "newmtl red paint\nKd 0.8 0.1 0.1\nKs 0.5\nNs 30\n"
                                           "Ni 1.5\nd 0.25\nmap_Kd -s 1 1 1 tex/red.jpg\n"
                                           "newmtl clear\nTr 0.75\n",
                                           "m.mtl");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name, "red paint");
    EXPECT_DOUBLE_EQ(m[0].diffuse->y, 0.1);
    // A single Ks value fills all three components.
    EXPECT_DOUBLE_EQ(m[0].specular->z, 0.5);
    EXPECT_DOUBLE_EQ(*m[0].shininess, 30);
    EXPECT_DOUBLE_EQ(*m[0].refraction, 1.5);
    EXPECT_DOUBLE_EQ(*m[0].opacity, 0.25);
    // The -s option and its three numbers are dropped from the map's file name.
    EXPECT_EQ(m[0].diffuseMap, "tex/red.jpg");
    // Tr is the opposite of d: 1 - 0.75 gives an opacity of 0.25.
    EXPECT_DOUBLE_EQ(*m[1].opacity, 0.25);
    // A value the file does not give stays unset, distinct from black, and the Kd before the first
    // newmtl has not leaked in.
    EXPECT_FALSE(m[1].diffuse);

    EXPECT_THROW(ParseMtl("newmtl a\nmap_Kd ../x.jpg\n", "m.mtl"), VObjError);
    EXPECT_THROW(ParseMtl("newmtl a\nKd 1 inf 0\n", "m.mtl"), VObjError);
}

} // namespace
