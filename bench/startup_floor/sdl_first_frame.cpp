// The floor of the start-up benchmark: the least a windowed SDL game does before its first frame is
// seen. It opens a 640 x 480 window, makes a renderer and a 5-6-5 streaming texture like the game's
// back buffer, uploads one frame, presents it and ends. Headless (QUORIN_HEADLESS=1) it uses the same
// offscreen video driver as the suite. It prints the monotonic clock's milliseconds at the moment
// the frame was presented, so the benchmark measures start to first frame as it does for the client.
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main() {
    const char* headless = std::getenv("QUORIN_HEADLESS");
    if (headless != nullptr && std::strcmp(headless, "0") != 0) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        return 1;
    }
    constexpr int kWidth = 640, kHeight = 480;
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window == nullptr ? nullptr : SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* texture = renderer == nullptr ? nullptr
                                               : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture == nullptr) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::vector<uint16_t> frame(size_t(kWidth) * kHeight, 0x39E7);
    SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * 2);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("presented %lld\n", static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
