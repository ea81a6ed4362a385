#include "engine/scene/PictureRecipe.h"

#include <cstring>

namespace eng {

Image cook(const PictureRecipe& recipe, Image&& file)
{
    if (recipe.uprights.empty() || file.pixels.empty()) return std::move(file);
    if (recipe.width < file.width || recipe.height < file.height) return {};
    Image sheet;
    sheet.width = recipe.width;
    sheet.height = recipe.height;
    sheet.opaque = file.opaque;
    sheet.pixels.assign(static_cast<std::size_t>(recipe.width) * recipe.height * 4, 0);
    const auto at = [](auto& image, int x, int y) {
        return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    };
    for (int y = 0; y < file.height; ++y)
        std::memcpy(at(sheet, 0, y), at(file, 0, y), static_cast<std::size_t>(file.width) * 4);
    for (const UprightCopy& copy : recipe.uprights) {
        // Upright pixel (x, y), rows from the top, lies in the file at column
        // fromX + height - 1 - y, row fromY + x.
        for (int y = 0; y < copy.height; ++y)
            for (int x = 0; x < copy.width; ++x)
                std::memcpy(at(sheet, copy.toX + x, copy.toY + y),
                            at(file, copy.fromX + copy.height - 1 - y, copy.fromY + x), 4);
    }
    return sheet;
}

Image makePicture(const ImageDecoder* decoder, const PictureRecipe& recipe)
{
    Image file;
    if (!decoder || !decoder->decode(recipe.path, file)) return {};
    return cook(recipe, std::move(file));
}

std::shared_ptr<DecodeJob> startDecoding(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe)
{
    return startInBackground<Image>(
        [decoder = std::move(decoder), recipe = std::move(recipe)] { return makePicture(decoder.get(), recipe); });
}

}  // namespace eng
