// The archive stream's byte format, numbering and error causes.
#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A small serialisable class with a version word, a value and a reference.
class VTestNode : public CObject {
    VELTRAX_DECLARE_CLASS(VTestNode)
public:
    // A node owns its child, so deleting the root of a loaded tree frees the whole chain.
    ~VTestNode() override { delete child; }
    void Serialize(VArchiveStream& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWord(1);
            ar.WriteLong(value);
            ar.WriteObject(child);
        } else {
            // Returning early leaves value at 0 and child null, and leaves the stream just after
            // the version word.
            if (ar.ReadWord() != 1) return;
            value = ar.ReadLong();
            // Reading the child as owned makes the stream refuse an object that already has an
            // owner. Without that, a child pointing back at its parent would be deleted twice.
            child = ar.ReadOwnedObjectOf<VTestNode>();
        }
    }
    int32_t value = 0;
    VTestNode* child = nullptr;
};
VELTRAX_IMPLEMENT_SERIAL(VTestNode, CObject::classInfo, 0);
// Loading finds classes by the name in the stream, so the class has to be registered before a test
// runs. The comma expression gives the constant a value and so makes the call happen during static
// initialisation.
const bool kTestNodeRegistered = (RegisterClass(VTestNode::classInfo), true);

std::vector<uint8_t> Store(const std::function<void(VArchiveStream&)>& write) {
    VMemoryFile file;
    VArchiveStream ar(file, VArchiveStream::Mode::Store);
    write(ar);
    return file.TakeBytes();
}

VStreamCause LoadCause(std::vector<uint8_t> bytes) {
    VMemoryFile file(std::move(bytes));
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    try {
        CObject* object = ar.ReadObject(&VTestNode::classInfo);
        // The object is claimed before FinishLoad because this function deletes it itself
        // afterwards. A null reference is valid input and has nothing to claim.
        if (object) ar.ClaimOwnership(object);
        ar.FinishLoad();
        delete object;
    } catch (const VStreamError& e) {
        return e.Cause();
    }
    // No case in the tables expects this cause, so bad input that loads without an error still
    // fails the comparison.
    return VStreamCause::NotSupported; // stands for "no error" here
}

std::vector<uint8_t> NewClassHeader(const std::string& name) {
    // The tag 0xFFFF announces a class not yet seen in the stream. Schema word 0 and the name
    // length follow, then the name without a terminator. Only the low length byte is filled in, so
    // names must stay below 256 bytes.
    std::vector<uint8_t> b = {0xFF, 0xFF, 0x00, 0x00, uint8_t(name.size()), 0x00};
    for (char c : name)
        b.push_back(uint8_t(c));
    return b;
}

} // namespace

TEST(ArchiveStream, StringPrefixes) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // Lengths up to 254 fit in one byte. From 255 on, the byte 0xFF announces a two-byte length,
    // so 255 itself already needs three bytes, and 300 = 0x012C is stored as FF 2C 01.
    for (const Case& c : {Case{0, {0x00}}, Case{254, {0xFE}}, Case{255, {0xFF, 0xFF, 0x00}},
                          Case{300, {0xFF, 0x2C, 0x01}}}) {
        std::string s(c.length, 'a');
        auto bytes = Store([&](VArchiveStream& ar) { ar.WriteString(s); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        VMemoryFile file(bytes);
        VArchiveStream in(file, VArchiveStream::Mode::Load);
        EXPECT_EQ(in.ReadString(), s);
    }
}

TEST(ArchiveStream, PrimitivesAreLittleEndian) {
    auto bytes = Store([](VArchiveStream& ar) {
        ar.WriteWord(0x1234);
        ar.WriteShort(-2);
        ar.WriteLong(-1);
        ar.WriteDouble(1.0);
        ar.WriteFloat(1.0f);
    });
    // The sizes are 2 + 2 + 4 + 8 + 4 = 20 bytes. The double 1.0 is 0x3FF0000000000000 and the
    // float 1.0 is 0x3F800000, so their nonzero bytes come last.
    std::vector<uint8_t> expected = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,
                                     0,    0,    0,    0,    0xF0, 0x3F, 0,    0,    0x80, 0x3F};
    EXPECT_EQ(bytes, expected);
    VMemoryFile file(bytes);
    VArchiveStream in(file, VArchiveStream::Mode::Load);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadShort(), -2);
    EXPECT_EQ(in.ReadLong(), -1);
    EXPECT_EQ(in.ReadDouble(), 1.0);
    EXPECT_EQ(in.ReadFloat(), 1.0f);
}

TEST(ArchiveStream, ARecordOfNoBytesReadsIntoABufferWithoutStorage) {
    // A pasted record may be empty: its buffer then has no storage at all.
    VMemoryFile file(std::vector<uint8_t>{0x07});
    VArchiveStream in(file, VArchiveStream::Mode::Load);
    std::vector<uint8_t> none;
    // data() may be null for an empty vector, so a length of zero must not touch the pointer. The
    // next read has to find the stream where it was.
    in.ReadRaw(none.data(), none.size());
    EXPECT_EQ(in.ReadByte(), 0x07);
}

TEST(ArchiveStream, ObjectNumberingAndBackReferences) {
    VTestNode a, b;
    a.value = 7;
    b.value = 8;
    auto bytes = Store([&](VArchiveStream& ar) {
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteObject(&a);
        ar.WriteObject(nullptr);
    });
    // Classes and objects share one numbering that starts at 1: the class takes 1, a takes 2 and b
    // takes 3. Tag 0 is left for null. After the header come a's version word, its value 7 and a
    // null child.
    std::vector<uint8_t> expected = NewClassHeader("VTestNode");
    for (uint8_t x : {0x01, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00})
        expected.push_back(x);
    // Second object of the class: tag 0x8001, it takes index 3.
    for (uint8_t x : {0x01, 0x80, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00})
        expected.push_back(x);
    // The third write of a stores no fields, just its index 2.
    for (uint8_t x : {0x02, 0x00, 0x00, 0x00})
        expected.push_back(x); // back-reference to a, null
    EXPECT_EQ(bytes, expected);

    VMemoryFile file(bytes);
    VArchiveStream in(file, VArchiveStream::Mode::Load);
    auto* ra = in.ReadObjectOf<VTestNode>();
    auto* rb = in.ReadObjectOf<VTestNode>();
    auto* again = in.ReadObjectOf<VTestNode>();
    EXPECT_EQ(in.ReadObjectOf<VTestNode>(), nullptr);
    EXPECT_EQ(ra->value, 7);
    EXPECT_EQ(rb->value, 8);
    EXPECT_EQ(again, ra);
    // again is the same pointer as ra, so two objects are claimed and deleted, not three.
    in.ClaimOwnership(ra);
    in.ClaimOwnership(rb);
    in.FinishLoad();
    delete ra;
    delete rb;
}

TEST(ArchiveStream, VersionOtherThanOneSkipsTheObjectsFields) {
    // Version word 2: the object reads nothing more; the bytes after it stay unread.
    auto bytes = NewClassHeader("VTestNode");
    for (uint8_t x : {0x02, 0x00, 0xAB, 0xCD})
        bytes.push_back(x);
    VMemoryFile file(bytes);
    VArchiveStream in(file, VArchiveStream::Mode::Load);
    auto* node = in.ReadOwnedObjectOf<VTestNode>();
    EXPECT_EQ(node->value, 0);
    // The bytes AB CD are read low byte first, which shows that the node stopped directly after
    // its version word.
    EXPECT_EQ(in.ReadWord(), 0xCDAB);
    delete node;
}

TEST(ArchiveStream, BadInputEndsInOneOfTheCauses) {
    auto withTail = [](std::vector<uint8_t> head, std::vector<uint8_t> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        VStreamCause cause;
    };
    // Version 1 and value 5, without a child tag. The cases that append it must already fail on
    // the class name, before these bytes matter.
    const std::vector<uint8_t> node = {0x01, 0x00, 0x05, 0x00, 0x00, 0x00};
    // The class name and the fields report running out of data differently: a name cut short is
    // BadClass, while a field cut short is EndOfFile. The schema case stores 1 where the class was
    // declared with 0. In the VObList case the caller asked for a VTestNode.
    Case cases[] = {
        {"empty", {}, VStreamCause::EndOfFile},
        {"truncated name", {0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00, 'V', 'T'}, VStreamCause::BadClass},
        {"other letter case", withTail(NewClassHeader("vtestnode"), node), VStreamCause::BadClass},
        {"unknown class", withTail(NewClassHeader("VNothing"), node), VStreamCause::BadClass},
        {"name of 64 bytes", withTail(NewClassHeader(std::string(64, 'V')), node),
         VStreamCause::BadClass},
        {"bad schema",
         {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'V', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e'},
         VStreamCause::BadSchema},
        {"back-reference not given out", {0x05, 0x00}, VStreamCause::BadIndex},
        {"class index not given out", {0x01, 0x80}, VStreamCause::BadIndex},
        {"truncated data", withTail(NewClassHeader("VTestNode"), {0x01, 0x00, 0x05}),
         VStreamCause::EndOfFile},
        // The child's tag names index 2, which is an object, not a class.
        {"class tag naming an object",
         withTail(NewClassHeader("VTestNode"), {0x01, 0x00, 0, 0, 0, 0, 0x02, 0x80}),
         VStreamCause::BadClass},
        // The child's back-reference names index 1, which is a class.
        {"back-reference naming a class",
         withTail(NewClassHeader("VTestNode"), {0x01, 0x00, 0, 0, 0, 0, 0x01, 0x00}),
         VStreamCause::BadClass},
        // The child is a back-reference to its own parent: owned twice.
        {"object owned twice",
         withTail(NewClassHeader("VTestNode"), {0x01, 0x00, 0, 0, 0, 0, 0x02, 0x00}),
         VStreamCause::BadClass},
        {"unexpected class", withTail(NewClassHeader("VObList"), {0x00, 0x00}),
         VStreamCause::BadClass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCause(c.bytes), c.cause) << c.what;
}

TEST(ArchiveStream, DeepNestingIsRefused) {
    std::vector<uint8_t> bytes = NewClassHeader("VTestNode");
    for (uint8_t x : {0x01, 0x00, 0, 0, 0, 0})
        bytes.push_back(x);
    // Each round is the child of the one before: class tag 0x8001, version 1, value 0, and then
    // the next round in place of its own child. Reading recurses once per level, so a limit has to
    // stop it before the call stack runs out. The expected cause also shows that the limit acts
    // before the missing last child could give EndOfFile.
    for (int i = 0; i < 100000; ++i)
        for (uint8_t x : {0x01, 0x80, 0x01, 0x00, 0, 0, 0, 0})
            bytes.push_back(x);
    EXPECT_EQ(LoadCause(bytes), VStreamCause::BadClass);
}

TEST(ArchiveStream, StoringTooManyObjectsIsBadIndex) {
    // The class takes index 1, so the last of these 32766 nodes would need 0x7FFF. With the class
    // bit 0x8000 added, that index would equal the new-class tag 0xFFFF.
    std::vector<VTestNode> nodes(0x7FFE);
    VMemoryFile file;
    VArchiveStream ar(file, VArchiveStream::Mode::Store);
    try {
        for (auto& n : nodes)
            ar.WriteObject(&n);
        FAIL() << "no error";
    } catch (const VStreamError& e) {
        EXPECT_EQ(e.Cause(), VStreamCause::BadIndex);
    }
}
