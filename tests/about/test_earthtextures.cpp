// The About window's JPEG textures: a whole file loads in each way a JPEG is
// coded, and one cut short is refused with its name, however much is left.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <filesystem>

#include "about/earthtextures.h"
#include "tests/core/temp_folder.h"

namespace {

TEST(EarthTextures, WholeJPEGsLoadInEveryCodingAndCutOnesAreRefusedByName) {
  TTempFolder Folder("earth-textures");
  const QImage Normals = LoadTextureImage(std::string(ONDAVIS_DATA_DIR) + EarthNormalFile).scaled(512, 256);
  const struct {
    const char* Name;
    bool Progressive, Optimized;
  } Codings[] = {{"baseline", false, false}, {"optimized", false, true}, {"progressive", true, false}};
  for (const auto& C : Codings) {
    SCOPED_TRACE(C.Name);
    const std::string File = (Folder.Path() / (std::string(C.Name) + ".jpg")).string();
    QImageWriter Writer(QString::fromStdString(File), "jpeg");
    Writer.setProgressiveScanWrite(C.Progressive);
    Writer.setOptimizedWrite(C.Optimized);
    ASSERT_TRUE(Writer.write(Normals));
    EXPECT_EQ(LoadTextureImage(File).size(), QSize(512, 256));
    const auto Whole = std::filesystem::file_size(File);
    // Half the file, and all of it but the end-of-image marker.
    for (const auto Kept : {Whole / 2, Whole - 2}) {
      std::filesystem::resize_file(File, Kept);
      try {
        LoadTextureImage(File);
        ADD_FAILURE() << Kept << " of " << Whole << " bytes loaded";
      } catch (const EInvalidGraphic& E) {
        EXPECT_EQ(E.Message(), "Cannot read the image \"" + File + "\": the file is truncated");
      }
    }
  }
}

}  // namespace
