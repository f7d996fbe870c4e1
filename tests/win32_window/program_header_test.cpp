// The Windows program's file as the system reads it before running it: a GUI program with a
// 1 MiB stack reserve for its main thread, the checked-in icon in the sizes Windows uses, and
// its manifest.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pe_image.hpp"

namespace {

constexpr std::uint16_t kWindowsGui = 2;
constexpr std::uint32_t kIcon = 3;
constexpr std::uint32_t kIconGroup = 14;
constexpr std::uint32_t kManifest = 24;

pe::Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return pe::Bytes{std::istreambuf_iterator<char>(in), {}};
}

class ProgramHeader : public testing::Test {
  protected:
    void SetUp() override {
        std::string failure;
        auto read = pe::read_image(read_file(VELTARO_PROGRAM), failure);
        ASSERT_TRUE(read) << VELTARO_PROGRAM << ": " << failure;
        image_ = std::move(*read);
    }
    const pe::Bytes* resource(std::uint32_t type, std::uint32_t id) const {
        auto found = image_.resources.find({type, id});
        return found != image_.resources.end() ? &found->second : nullptr;
    }
    pe::Image image_;
};

TEST_F(ProgramHeader, GuiProgramWithOneMebibyteStackReserve) {
    EXPECT_EQ(image_.subsystem, kWindowsGui);
    EXPECT_EQ(image_.stackReserve, 1048576u);
}

// The icon group lists its images (14 bytes each after a 6-byte header); each is an icon
// resource holding the same bytes as that image of icons/icon.ico.
TEST_F(ProgramHeader, IconGroupHoldsTheIconFilesImages) {
    const pe::Bytes* group = resource(kIconGroup, 1);
    ASSERT_NE(group, nullptr) << "no icon group 1";
    const pe::Bytes ico = read_file(VELTARO_ICON_FILE);
    ASSERT_GE(ico.size(), 6u);
    auto u16 = [](const pe::Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; };
    auto u32 = [&](const pe::Bytes& b, std::size_t at) {
        return std::uint32_t(u16(b, at)) | std::uint32_t(u16(b, at + 2)) << 16;
    };
    const int count = u16(*group, 4);
    ASSERT_EQ(count, u16(ico, 4));
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 14 * std::size_t(i);
        sizes.push_back(group->at(entry) == 0 ? 256 : group->at(entry));
        const pe::Bytes* icon = resource(kIcon, u16(*group, entry + 12));
        ASSERT_NE(icon, nullptr) << "the group names a missing icon";
        const std::size_t file_entry = 6 + 16 * std::size_t(i);
        const std::uint32_t size = u32(ico, file_entry + 8);
        const std::uint32_t offset = u32(ico, file_entry + 12);
        ASSERT_LE(std::size_t(offset) + size, ico.size());
        EXPECT_EQ(*icon, pe::Bytes(ico.begin() + offset, ico.begin() + offset + size))
            << sizes.back() << " px";
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

TEST_F(ProgramHeader, ManifestAsksPerMonitorDpiAwarenessAndTheCallersRights) {
    const pe::Bytes* manifest = resource(kManifest, 1);
    ASSERT_NE(manifest, nullptr) << "no manifest resource 1";
    const std::string text(manifest->begin(), manifest->end());
    EXPECT_NE(text.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                        "WindowsSettings\">PerMonitorV2</dpiAwareness>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << text;
}

}  // namespace
