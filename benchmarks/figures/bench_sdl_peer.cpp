// The start-up peer: a bare SDL program that opens the renderer the game
// draws with headless (SDL's software renderer on an offscreen surface of
// the game's frame size), decodes one picture with libpng or stb_image (the
// title's sheet), presents one frame of it and says so on standard output.
// The driver times launch to that line for both sides.
// Usage: bench_sdl_peer WIDTH HEIGHT [PICTURE.png [libpng|stb]]
#include <SDL.h>
#include <png.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
    const char* picture = argc > 3 ? argv[3] : nullptr;
    const bool withStb = argc > 4 && std::strcmp(argv[4], "stb") == 0;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bench_sdl_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = nullptr;
    if (picture) {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
        if (withStb) {
            int channels = 0;
            if (stbi_uc* decoded = stbi_load(picture, &width, &height, &channels, 4)) {
                pixels.assign(decoded, decoded + static_cast<std::size_t>(width) * height * 4);
                stbi_image_free(decoded);
            }
        } else {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_file(&image, picture)) {
                image.format = PNG_FORMAT_RGBA;
                pixels.resize(PNG_IMAGE_SIZE(image));
                if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
                width = static_cast<int>(image.width);
                height = static_cast<int>(image.height);
            }
        }
        if (pixels.empty()) {
            std::fprintf(stderr, "bench_sdl_peer: cannot decode %s\n", picture);
            return 1;
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::printf("first-frame\n");
    std::fflush(stdout);
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}
