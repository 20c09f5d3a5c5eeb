// The floor of the window's resident memory: what any SDL program with a GLES 3 context on EGL pays
// to show one picture. It opens a 540 x 960 window, makes the context (EGL, as the game asks for),
// uploads one 1024 x 1024 RGBA texture and draws it over the window sixty times a second until it
// is closed or killed, or for the seconds given.
//   window_floor [SECONDS]
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint Program() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 300 es\n"
                                                      "out vec2 uv;\n"
                                                      "void main() {\n"
                                                      "  vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
                                                      "  uv = p;\n"
                                                      "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                                                      "}\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 300 es\n"
                                                        "precision mediump float;\n"
                                                        "uniform sampler2D picture;\n"
                                                        "in vec2 uv;\n"
                                                        "out vec4 colour;\n"
                                                        "void main() { colour = texture(picture, uv); }\n"));
    glLinkProgram(program);
    return program;
}

GLuint Picture() {
    constexpr int kSize = 1024;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kSize) * kSize * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 7) ^ (i >> 12));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("window_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(1);
    const GLuint program = Program();
    const GLuint picture = Picture();
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT;
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, picture);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
        // Sixty frames a second where the swap does not wait for the display (as under Xvfb).
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        if (seconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= seconds)
            running = false;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
