// spinshot-anchor: the smallest SDL2 program that shows frames, a window cleared and presented
// every frame, so that the game's desktop figures (start-up, CPU per frame, peak memory) can
// be read against what any SDL2 program pays on the same machine in the same run.
//
//   spinshot-anchor [--frames N] [--window WxH] [--stats]
//
// It draws with SDL's software renderer straight into the window's framebuffer, as the game
// does where there is no GPU, and paces itself to 60 frames a second. After the first present
// it writes "first frame presented" to standard error; it ends after N frames (default: when
// the window is closed, or on SIGTERM). With --stats it writes the process CPU time between
// two presents at the end, in the game's own words (SPIN_FRAME_STATS=1).
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    int width = 540, height = 960;
    bool stats = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stats") == 0) {
            stats = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
        } else {
            std::fprintf(stderr, "usage: spinshot-anchor [--frames N] [--window WxH] [--stats]\n");
            return 2;
        }
    }
    // A framebuffer backed by a GL texture would load a software GL on machines without
    // graphics; the plain one is what an empty program pays.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "spinshot-anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "spinshot-anchor: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 step = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    std::vector<double> cpu;
    double lastCpu = cpuSeconds();
    bool running = true;
    for (long n = 0; running && n != frames; ++n) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 16, 20, 64, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (n == 0) std::fprintf(stderr, "first frame presented\n");
        const double c = cpuSeconds();
        if (n > 0) cpu.push_back(c - lastCpu);
        lastCpu = c;
        next += step;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now)
            SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        else
            next = now;
    }
    if (stats)
        std::fprintf(stderr, "frames: %zu presented, CPU per frame p50 %.3f ms, p99 %.3f ms\n", cpu.size(),
                     1000.0 * percentile(cpu, 0.5), 1000.0 * percentile(cpu, 0.99));
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
