// JPEG writing from a dump and reading into a picture, checked against the independent
// libjpeg-turbo tools, with damaged, unsupported and unwritable files.
#include "ImageTestSupport.h"

#include "framework/RecordingShell.h"
#include "render/image/JpegFile.h"

#include <cmath>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace imagetest;

namespace {

class JpegFiles : public TempDirTest {
protected:
    VRecordingShell shell;

    /// Writes the picture as the dump and compresses it; WriteJpeg's result.
    bool Compress(const VImage& picture, int quality, const std::string& jpegName) {
        WriteDump(Path("DUREVI.DMP"), picture);
        return WriteJpeg(Path(jpegName), quality, Path("DUREVI.DMP"), shell);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : shell.messages)
            texts.push_back(m.text);
        return texts;
    }
};

/// Peak signal-to-noise ratio of b against a, in decibels.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    double mse = sum / double(a.size());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<uint8_t> AsPpm(const VImage& image) {
    std::string header = "P6\n" + std::to_string(image.GetWidth()) + " " +
                         std::to_string(image.GetHeight()) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    std::vector<uint8_t> pixels = PixelBytes(image);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

VImage Sentinel() {
    return MakeImage(3, 2, [](int x, int y) { return VRgb{9, uint8_t(x), uint8_t(y)}; });
}

} // namespace

TEST_F(JpegFiles, WrittenJpegDecodesWithDjpegWithinTheErrorOfItsQuality) {
    if (!HaveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    VImage picture = SmoothPicture(160, 120);
    // Measured on this picture: 33.6, 41.1 and 49.1 dB.
    struct Case {
        int quality;
        double minPsnr;
    };
    for (Case c : {Case{25, 31}, Case{75, 38}, Case{100, 46}}) {
        SCOPED_TRACE(c.quality);
        ASSERT_TRUE(Compress(picture, c.quality, "ROOM.JPG"));
        std::optional<Pnm> decoded = DecodeWithDjpeg(Path("ROOM.JPG"), Path("ROOM.PPM"));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, 160);
        EXPECT_EQ(decoded->height, 120);
        ASSERT_EQ(decoded->components, 3);
        EXPECT_GE(Psnr(PixelBytes(picture), decoded->samples), c.minPsnr);
        // Our reader delivers exactly what the independent decoder does.
        VImage read;
        ASSERT_TRUE(ReadJpeg(read, Path("ROOM.JPG"), shell));
        EXPECT_EQ(PixelBytes(read), decoded->samples);
    }
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"DUREVI.DMP", "ROOM.JPG", "ROOM.PPM"}));
}

TEST_F(JpegFiles, WrittenJpegUsesTheLibraryDefaultsAndTheQuality) {
    // cjpeg with only -quality uses the library's default parameters for RGB input.
    if (!HaveProgram("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
    VImage picture = SmoothPicture(97, 33); // sizes that are not multiples of the blocks
    WriteBytes(Path("IN.PPM"), AsPpm(picture));
    for (int quality : {25, 90}) {
        SCOPED_TRACE(quality);
        ASSERT_TRUE(Compress(picture, quality, "OURS.JPG"));
        std::string command = "cjpeg -quality " + std::to_string(quality) + " -outfile '" +
                              Path("CJPEG.JPG") + "' '" + Path("IN.PPM") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadBytes(Path("OURS.JPG")), ReadBytes(Path("CJPEG.JPG")));
    }
}

TEST_F(JpegFiles, GreyscaleJpegLoadsWithEqualRedGreenAndBlue) {
    std::vector<uint8_t> grey(40 * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            grey[size_t(y * 40 + x)] = uint8_t(6 * x + y);
    EncodeJpegFixture(Path("GREY.JPG"), 40, 30, 1, JCS_GRAYSCALE, grey);

    VImage image;
    ASSERT_TRUE(ReadJpeg(image, Path("GREY.JPG"), shell));
    ASSERT_EQ(image.GetWidth(), 40);
    ASSERT_EQ(image.GetHeight(), 30);
    std::vector<uint8_t> values;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            ASSERT_EQ(p[0], p[1]) << x << "," << y;
            ASSERT_EQ(p[0], p[2]) << x << "," << y;
            values.push_back(p[0]);
        }
    EXPECT_GE(Psnr(grey, values), 35);
    if (std::optional<Pnm> decoded = DecodeWithDjpeg(Path("GREY.JPG"), Path("GREY.PGM"))) {
        EXPECT_EQ(decoded->components, 1);
        EXPECT_EQ(values, decoded->samples);
    }
}

TEST_F(JpegFiles, DamagedUnsupportedAndHugeJpegsEndWithAMessage) {
    VImage picture = SmoothPicture(64, 48);
    ASSERT_TRUE(Compress(picture, 75, "GOOD.JPG"));
    std::vector<uint8_t> good = ReadBytes(Path("GOOD.JPG"));
    std::vector<uint8_t> cmyk(8 * 8 * 4, 100);
    EncodeJpegFixture(Path("CMYK.JPG"), 8, 8, 4, JCS_CMYK, cmyk);

    // The frame header (SOF0) holds height and width; claim 60000 x 60000.
    std::vector<uint8_t> huge = good;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0xEA;
            huge[i + 6] = huge[i + 8] = 0x60;
            break;
        }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason; // after "Cant read <path>: "
    };
    const Case cases[] = {
        {"empty file", {}, "Empty input file"},
        {"not a JPEG",
         {2, 0, 1, 0, 255, 0, 0, 0, 0, 255},
         "Not a JPEG file: starts with 0x02 0x00"},
        {"cut inside the header",
         {good.begin(), good.begin() + 30},
         "JPEG datastream contains no image"},
        {"CMYK", ReadBytes(Path("CMYK.JPG")), "Unsupported color conversion request"},
        {"60000 x 60000", huge, "its picture of 60000 x 60000 pixels is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.messages.clear();
        WriteBytes(Path("BAD.JPG"), c.bytes);
        VImage image = Sentinel();
        EXPECT_FALSE(ReadJpeg(image, Path("BAD.JPG"), shell));
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Cant read " + Path("BAD.JPG") + ": " + c.reason});
        EXPECT_EQ(PixelBytes(image), PixelBytes(Sentinel()));

        std::string error;
        EXPECT_FALSE(DecodeJpeg(image, c.bytes.data(), c.bytes.size(), error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(PixelBytes(image), PixelBytes(Sentinel()));
    }

    // The limit is the caller's to set.
    std::string error;
    VImage image;
    EXPECT_FALSE(DecodeJpeg(image, good.data(), good.size(), error, 64 * 48 - 1));
    EXPECT_EQ(error, "its picture of 64 x 48 pixels is too large");
    EXPECT_TRUE(DecodeJpeg(image, good.data(), good.size(), error, 64 * 48));
}

TEST_F(JpegFiles, ProgressiveFilesLoadUpToTheScanLimit) {
    std::vector<uint8_t> grey(32 * 32);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i * 7);
    // The library's own progression: ten scans.
    EncodeJpegFixture(Path("TEN.JPG"), 32, 32, 1, JCS_GRAYSCALE, grey,
                      [](jpeg_compress_struct& cinfo) { jpeg_simple_progression(&cinfo); });
    // A valid script of 694 scans: the DC scan, then every AC coefficient on its own, first
    // at 10 bits of approximation and then refined one bit per scan.
    std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}};
    for (int al = 10; al >= 0; --al)
        for (int k = 1; k < 64; ++k)
            script.push_back({1, {0}, k, k, al == 10 ? 0 : al + 1, al});
    EncodeJpegFixture(Path("MANY.JPG"), 32, 32, 1, JCS_GRAYSCALE, grey,
                      [&](jpeg_compress_struct& cinfo) {
                          cinfo.scan_info = script.data();
                          cinfo.num_scans = int(script.size());
                      });
    VImage image;
    EXPECT_TRUE(ReadJpeg(image, Path("TEN.JPG"), shell));
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_FALSE(ReadJpeg(image, Path("MANY.JPG"), shell));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cant read " + Path("MANY.JPG") +
                                                   ": it has more than 500 scans"});
}

TEST_F(JpegFiles, TruncatedPictureLoadsWhatIsThereAsLibjpegDeliversAndSaysSo) {
    // Missing entropy-coded data is only a warning to libjpeg: the picture keeps its size,
    // the rest is filled in by the library, and the warning comes back as the damage.
    ASSERT_TRUE(Compress(SmoothPicture(256, 192), 75, "GOOD.JPG"));
    std::vector<uint8_t> good = ReadBytes(Path("GOOD.JPG"));
    WriteBytes(Path("CUT.JPG"), {good.begin(), good.begin() + long(good.size() / 2)});
    VImage image;
    std::string damage = "stale";
    EXPECT_TRUE(ReadJpeg(image, Path("CUT.JPG"), shell, &damage));
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetHeight(), 192);
    EXPECT_EQ(damage, "Premature end of JPEG file");
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(ReadJpeg(image, Path("GOOD.JPG"), shell, &damage));
    EXPECT_EQ(damage, "");
}

/// Offset just after the start-of-scan header: shorter files hold no picture data at all.
size_t AfterFirstScanHeader(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 3 < jpeg.size();) {
        if (jpeg[i] != 0xFF) return 0;
        size_t length = size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDA) return i + 2 + length;
        i += 2 + length;
    }
    return 0;
}

// Every truncation of a small picture is reported: those that keep the headers decode with
// the damage named, shorter ones fail; none passes as a whole picture.
TEST_F(JpegFiles, EveryTruncationIsReportedAsDamage) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        VImage picture = SmoothPicture(32, 24);
        std::vector<uint8_t> samples(picture.Row(0), picture.Row(0) + 3 * 32 * 24);
        EncodeJpegFixture(Path("SMALL.JPG"), 32, 24, 3, JCS_RGB, samples,
                          [&](jpeg_compress_struct& c) {
                              if (progressive) jpeg_simple_progression(&c);
                          });
        std::vector<uint8_t> whole = ReadBytes(Path("SMALL.JPG"));
        const size_t headers = AfterFirstScanHeader(whole);
        ASSERT_GT(headers, 100u);
        int decodedWithDamage = 0;
        for (size_t length = 0; length < whole.size(); ++length) {
            WriteBytes(Path("CUT.JPG"), {whole.begin(), whole.begin() + long(length)});
            VJpegCheck check = CheckJpegFile(Path("CUT.JPG"));
            ASSERT_TRUE(check.opened);
            EXPECT_FALSE(check.decoded && check.damage.empty()) << "length " << length;
            // A baseline file cut after its headers always decodes, with the damage named;
            // a progressive one may also end inside a later table, which fails.
            if (length >= headers && !progressive) {
                EXPECT_TRUE(check.decoded) << "length " << length << ": " << check.error;
                EXPECT_EQ(check.size, (VImageSize{32, 24}));
            }
            decodedWithDamage += check.decoded;
            std::string error, damage;
            VImage image;
            bool decoded = DecodeJpeg(image, whole.data(), length, error, kMaxImagePixels, &damage);
            EXPECT_EQ(decoded, check.decoded) << "length " << length;
            EXPECT_EQ(damage, check.damage) << "length " << length;
        }
        EXPECT_GE(decodedWithDamage, int(whole.size() - headers) / (progressive ? 4 : 1));
        VJpegCheck check = CheckJpegFile(Path("SMALL.JPG"));
        EXPECT_TRUE(check.decoded && check.damage.empty());
    }
}

// A header claiming 16383 x 16383 pixels in a file of about a kilobyte: refused before any
// memory is taken for the picture, in the readers and in --info, which stay far below the
// 768 MiB the claim would cost.
TEST_F(JpegFiles, ASmallFileClaimingAHugePictureTakesNoMemory) {
    ASSERT_TRUE(Compress(SmoothPicture(32, 24), 75, "GOOD.JPG"));
    std::vector<uint8_t> claim = ReadBytes(Path("GOOD.JPG"));
    for (size_t i = 0; i + 8 < claim.size(); ++i)
        if (claim[i] == 0xFF && claim[i + 1] == 0xC0) {
            claim[i + 5] = claim[i + 7] = 0x3F;
            claim[i + 6] = claim[i + 8] = 0xFF;
            break;
        }
    ASSERT_LT(claim.size(), 2000u);
    WriteBytes(Path("CLAIM.JPG"), claim);
    const std::string reason = "its " + std::to_string(claim.size()) +
                               " bytes cannot hold the picture of 16383 x 16383 pixels its header "
                               "claims";
    VJpegCheck check = CheckJpegFile(Path("CLAIM.JPG"));
    EXPECT_FALSE(check.decoded);
    EXPECT_EQ(check.error, reason);

    // Peak memory of a child that reads it as a texture or an image window would.
    ChildRun read = RunInChild([&] {
        VRecordingShell quiet;
        VImage image;
        bool decoded = ReadJpeg(image, Path("CLAIM.JPG"), quiet);
        return decoded || quiet.messages.size() != 1 ||
                       quiet.messages[0].text != "Cant read " + Path("CLAIM.JPG") + ": " + reason
                   ? 1
                   : 0;
    });
    const uint64_t claimed = 16383ull * 16383ull * 3;
    ExpectEndedFarBelow(read, 0, claimed);
    // veltrax-render --info reads only what it needs.
    ExpectEndedFarBelow(RunInfoInChild(Path("CLAIM.JPG")), 4, claimed);
}

TEST_F(JpegFiles, WriteFailuresLeaveNoPictureFile) {
    VImage picture = SmoothPicture(16, 16);
    WriteDump(Path("DUREVI.DMP"), picture);
    WriteDump(Path("EMPTY.DMP"), VImage());
    std::vector<uint8_t> cut = ReadBytes(Path("DUREVI.DMP"));
    cut.pop_back();
    WriteBytes(Path("CUT.DMP"), cut);
    WriteBytes(Path("OLD.JPG"), {1, 2, 3}); // a picture from an earlier render
    std::filesystem::create_directories(dir / "A.JPG");

    struct Case {
        const char* what;
        std::string picture;
        std::string dump;
        std::string message;
    };
    const Case cases[] = {
        {"missing directory", Path("IMAGE/ROOM.JPG"), Path("DUREVI.DMP"),
         "Can't open " + Path("IMAGE/ROOM.JPG") + " to write image to."},
        {"picture is a directory", Path("A.JPG"), Path("DUREVI.DMP"),
         "Can't open " + Path("A.JPG") + " to write image to."},
        {"missing dump", Path("OLD.JPG"), Path("NONE.DMP"),
         "Can't open " + Path("NONE.DMP") + " to read from.  Internal error."},
        {"incomplete dump", Path("OLD.JPG"), Path("CUT.DMP"),
         "Can't read " + Path("CUT.DMP") + ", the dump file is incomplete.  Internal error."},
        {"empty picture", Path("OLD.JPG"), Path("EMPTY.DMP"),
         "Can't write image to " + Path("OLD.JPG") + ": Empty JPEG image (DNL not supported)"},
        {"missing dump, new picture", Path("NEW.JPG"), Path("NONE.DMP"),
         "Can't open " + Path("NONE.DMP") + " to read from.  Internal error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.messages.clear();
        EXPECT_FALSE(WriteJpeg(c.picture, 75, c.dump, shell));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(shell.messages[0].buttons, VMessageButtons::Ok);
        // Nothing new in the directory, and the earlier picture is untouched.
        EXPECT_EQ(Files(), (std::vector<std::string>{"A.JPG", "CUT.DMP", "DUREVI.DMP", "EMPTY.DMP",
                                                     "OLD.JPG"}));
        EXPECT_EQ(ReadBytes(Path("OLD.JPG")), (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST_F(JpegFiles, WriteErrorWhileCompressingIsReportedAndRemovesThePartialPicture) {
    // Noise compresses badly, so the picture is far larger than the dump's limit below.
    std::mt19937 random(7);
    WriteDump(Path("DUREVI.DMP"), MakeImage(256, 256, [&](int, int) {
                  return VRgb{uint8_t(random()), uint8_t(random()), uint8_t(random())};
              }));
    WriteBytes(Path("ROOM.JPG"), {1, 2, 3});

    // A file size limit makes writes fail past 16 KiB, as a full disk would.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool written = WriteJpeg(Path("ROOM.JPG"), 100, Path("DUREVI.DMP"), shell);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(Messages(), std::vector<std::string>{"An unexpected error occured while writing " +
                                                   Path("ROOM.JPG") + "."});
    EXPECT_EQ(Files(), (std::vector<std::string>{"DUREVI.DMP", "ROOM.JPG"}));
    EXPECT_EQ(ReadBytes(Path("ROOM.JPG")), (std::vector<uint8_t>{1, 2, 3}));

    // Without the limit the same picture is written and replaces the old file.
    shell.messages.clear();
    EXPECT_TRUE(WriteJpeg(Path("ROOM.JPG"), 100, Path("DUREVI.DMP"), shell));
    EXPECT_GT(ReadBytes(Path("ROOM.JPG")).size(), 100000u);
    EXPECT_TRUE(shell.messages.empty());
}
