#include "engine/scene/PictureRecipe.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {

Image cook(const PictureRecipe& recipe, Image&& file)
{
    if (recipe.uprights.empty() || file.pixels.empty()) return std::move(file);
    if (recipe.width < file.width || recipe.height < file.height) return {};
    const auto at = [](uint8_t* pixels, int stride, int x, int y) {
        return pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + x) * 4;
    };
    // A copy may land where a turned frame lies: every copy is read out of
    // the file before the sheet is laid out over it.
    std::vector<std::vector<uint8_t>> upright(recipe.uprights.size());
    for (std::size_t i = 0; i < recipe.uprights.size(); ++i) {
        const UprightCopy& copy = recipe.uprights[i];
        upright[i].resize(static_cast<std::size_t>(copy.width) * copy.height * 4);
        // Upright pixel (x, y), rows from the top, lies in the file at column
        // fromX + height - 1 - y, row fromY + x.
        for (int y = 0; y < copy.height; ++y)
            for (int x = 0; x < copy.width; ++x)
                std::memcpy(at(upright[i].data(), copy.width, x, y),
                            at(file.pixels.data(), file.width, copy.fromX + copy.height - 1 - y, copy.fromY + x), 4);
    }
    // The file's pixels become the sheet's top left in place (within the
    // room makePicture reserved): rows move to the wider stride last first,
    // so none is overwritten before it moved; the room around stays clear.
    const std::size_t fileRow = static_cast<std::size_t>(file.width) * 4;
    const std::size_t sheetRow = static_cast<std::size_t>(recipe.width) * 4;
    file.pixels.resize(sheetRow * static_cast<std::size_t>(recipe.height), 0);
    uint8_t* pixels = file.pixels.data();
    if (sheetRow != fileRow) {
        for (int y = file.height - 1; y >= 0; --y) {
            std::memmove(pixels + y * sheetRow, pixels + y * fileRow, fileRow);
            std::memset(pixels + y * sheetRow + fileRow, 0, sheetRow - fileRow);
        }
    }
    for (std::size_t i = 0; i < recipe.uprights.size(); ++i) {
        const UprightCopy& copy = recipe.uprights[i];
        for (int y = 0; y < copy.height; ++y)
            std::memcpy(at(pixels, recipe.width, copy.toX, copy.toY + y), at(upright[i].data(), copy.width, 0, y),
                        static_cast<std::size_t>(copy.width) * 4);
    }
    file.width = recipe.width;
    file.height = recipe.height;
    return std::move(file);
}

Image makePicture(const ImageDecoder* decoder, const PictureRecipe& recipe)
{
    Image file;
    // Room for the upright copies from the start: the decoded file grows
    // into the sheet where it lies.
    if (!recipe.uprights.empty())
        file.pixels.reserve(static_cast<std::size_t>(recipe.width) * static_cast<std::size_t>(recipe.height) * 4);
    if (!decoder || !decoder->decode(recipe.path, file)) return {};
    return cook(recipe, std::move(file));
}

std::shared_ptr<DecodeJob> startDecoding(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe)
{
    // A frame waits for its pictures; the sounds queued at launch can wait.
    return startInBackground<Image>(
        [decoder = std::move(decoder), recipe = std::move(recipe)] { return makePicture(decoder.get(), recipe); },
        Urgency::Soon);
}

}  // namespace eng
