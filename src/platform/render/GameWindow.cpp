#include "platform/render/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/render/DrawingSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowEvents.h"
#include "platform/ui/Screen.h"

namespace bm {
namespace {

std::string LowerKeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII key names can be. "Left Shift" becomes "left shift".
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    return n;
}

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Not owned: the sink must outlive the pumping or be reset to nullptr first.
WindowEvents* g_events = nullptr;

}  // namespace

void GameWindow::SetEventSink(WindowEvents* sink) { g_events = sink; }

bool GameWindow::DisplayAvailable() {
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        // A variable that is set but empty counts as unset.
        return s && *s;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

double GameWindow::Now() {
    using namespace std::chrono;
    // The clock's starting point is arbitrary, so only differences between two calls mean
    // anything; changes to the system time do not disturb them.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowSettings& s, std::string* error) {
    auto fail = [&](const std::string& msg) -> std::unique_ptr<GameWindow> {
        if (error) *error = msg;
        return nullptr;
    };
    // With only an X display named, SDL would also try Wayland on its way to the offscreen driver,
    // and the Wayland library prints its own complaint on stderr.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(driver && *driver) && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start video: ") + SDL_GetError());
    // A missing gamepad subsystem only loses the gamepad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("no gamepad support: ") + SDL_GetError());

    std::unique_ptr<GameWindow> w(new GameWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Edge anti-aliasing by multisampling the window's framebuffer ("msaa2", "msaa4"); where the
    // driver offers no such framebuffer the window opens without it.
    const Antialias aa = DrawingSettings::Current().antialias;
    const int wanted = aa == Antialias::msaa2 ? 2 : aa == Antialias::msaa4 ? 4 : 0;

    // Desktop GL 3.3 core first; GLES 3.0 where that is all there is; each multisampled first
    // when asked.
    struct Attempt {
        int profile, major, minor, samples;
    };
    std::vector<Attempt> attempts;
    for (int samples : wanted ? std::vector<int>{wanted, 0} : std::vector<int>{0}) {
        attempts.push_back({SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, samples});
        attempts.push_back({SDL_GL_CONTEXT_PROFILE_ES, 3, 0, samples});
    }
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
        w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(s.width, 1), std::max(s.height, 1), flags);
        if (!w->window_) {
            if (a.samples > 0) continue;  // no multisampled window here: try without
            return fail(std::string("cannot open a window: ") + SDL_GetError());
        }
        w->context_ = SDL_GL_CreateContext(Win(w->window_));
        if (w->context_) {
            if (a.samples != wanted) Log::Warning("no multisampled framebuffer: edges are drawn without anti-aliasing");
            break;
        }
        SDL_DestroyWindow(Win(w->window_));
        w->window_ = nullptr;
    }
    if (!w->context_) return fail(std::string("cannot create an OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(Win(w->window_), static_cast<SDL_GLContext>(w->context_));
    // Adaptive sync where the driver has it, else plain; no vsync when asked.
    if (s.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    w->fullscreen_ = s.fullscreen;
    std::string err;
    if (!w->AttachDrawing(&err)) return fail(err);
    return w;
}

std::string GameWindow::NotShown() const {
    const char* used = SDL_GetCurrentVideoDriver();
    const std::string name = used ? used : "";
    if (name != "offscreen" && name != "dummy") return "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return "SDL_VIDEODRIVER=" + std::string(asked) + " draws it offscreen";
    const char* display = std::getenv("DISPLAY");
    return "no display answered at DISPLAY=" + std::string(display ? display : "") + ", so it is drawn offscreen";
}

bool GameWindow::AttachDrawing(std::string* error) {
    if (!RenderSystem::Get().Attach(error)) return false;
    UpdateSize();
    return true;
}

GameWindow::~GameWindow() {
    if (RenderSystem* r = Installed<RenderSystem>::Find()) r->Detach();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Win(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// A window of 800x600 on a display with doubled density gives Screen 800x600 and the render system
// 1600x1200.
void GameWindow::UpdateSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(Win(window_), &w, &h);
    SDL_GL_GetDrawableSize(Win(window_), &drawW_, &drawH_);
    // Pointer events come in window coordinates, so the UI is laid out in those; the drawing
    // surface may have more pixels, which the renderer scales to.
    Screen::SetSize(w, h);
    RenderSystem::Get().SetFramebufferSize(drawW_, drawH_);
}

void GameWindow::SetFullscreen(bool on) {
    // fullscreen_ changes only on success, so a refused switch leaves the F11 toggle in step with
    // the real window.
    if (SDL_SetWindowFullscreen(Win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateSize();
}

// Maps SDL's arbitrary finger ids to small numbers. If fingers 10 and 11 hold 0 and 1 and finger
// 10 lifts, a new finger 12 gets 0 while 11 keeps 1. Without `allocate`, an unknown id gives -1.
int GameWindow::FingerIndex(long long id, bool allocate) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest number not held by another finger, so a single touch is finger 0 like the mouse.
    int n = 0;
    // The break skips the increment, so n stays at the free number.
    for (bool taken = true; taken; ++n) {
        taken = false;
        for (auto& [k, v] : fingers_)
            if (v == n) taken = true;
        if (!taken) break;
    }
    fingers_[id] = n;
    return n;
}

// A close request does not stop the loop; the remaining events are still delivered. The result
// covers this call only, so the caller must act on false at once.
bool GameWindow::PumpEvents() {
    bool open = true;
    // With nobody to tell, the events are still read so the window stays responsive.
    static WindowEvents dropped;
    WindowEvents& in = g_events ? *g_events : dropped;
    SDL_Event e;
    int w = 0, h = 0;
    // Kept for scaling finger positions and read again after each resize below.
    SDL_GetWindowSize(Win(window_), &w, &h);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                // SDL can send both events for one resize; the second pass just sets the same
                // sizes again.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    UpdateSize();
                    SDL_GetWindowSize(Win(window_), &w, &h);
                }
                // Comparing with focused_ reports each change once. The flag changes before the
                // callback runs, so focused() already gives the new state there. As it starts out
                // true, a first focus gain after opening is not reported.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                    focused_ = false;
                    // Nothing stays held while the player is away.
                    in.FocusLost();
                    if (onFocusChanged) onFocusChanged(false);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                    focused_ = true;
                    if (onFocusChanged) onFocusChanged(true);
                }
                break;
            case SDL_KEYDOWN:
                // A held key gives one KeyDown and one KeyUp, however long it is held.
                if (e.key.repeat) break;
                // F11 is still passed on to the sink like other keys.
                if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
                in.KeyDown(LowerKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                in.KeyUp(LowerKeyName(e.key.keysym.sym));
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches arrive as finger events; SDL's mouse copies of them would press twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                in.PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, 0);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                in.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, 0);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                in.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, 0);
                break;
            case SDL_MOUSEWHEEL:
                in.Wheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger coordinates run from 0 to 1 across the window: x = 0.5 in a window 800
                // wide becomes 400, the same units as the mouse.
                Vector2 p{e.tfinger.x * w, e.tfinger.y * h};
                // Only a press may claim a number; a move or lift of an unknown finger is dropped.
                int f = FingerIndex(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
                if (f < 0) break;
                if (e.type == SDL_FINGERDOWN)
                    in.PointerDown(p, f);
                else if (e.type == SDL_FINGERMOTION)
                    in.PointerMove(p, f);
                else {
                    in.PointerUp(p, f);
                    // Released after PointerUp, which makes the number available to the next
                    // touch.
                    fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // A pad with motion sensors tilts like a phone, for the "Tilt" steering mode.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL)) {
                        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
                        // In the added event `which` is a device index, but in the removed event
                        // it is an instance id, so the set stores the instance id for the later
                        // lookup.
                        tiltPads_.insert(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
                        in.TiltSensor(true);
                    }
                break;
            // A reading of (0, 9.80665, 0) becomes (0, -1, 0).
            case SDL_CONTROLLERSENSORUPDATE:
                // SDL reports the acceleration the device feels, in m/s² (at rest it pushes up,
                // away from the ground); the game's tilt is the pull of gravity in g, as a phone
                // reports it: tipped to the right, x is positive.
                if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                    in.Tilt(Vector3{e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]} *
                            (-1.0f / SDL_STANDARD_GRAVITY));
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which))
                    SDL_GameControllerClose(c);
                // With two tilting pads, removing the first leaves tilt on and removing the second
                // turns it off. Pads without the sensor are not in the set and change nothing.
                if (tiltPads_.erase(e.cdevice.which) && tiltPads_.empty()) in.TiltSensor(false);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
                const char* name = SDL_GameControllerGetStringForAxis(axis);
                // The raw range is -32768 to 32767, so the lowest value would come out just under
                // -1 without the clamp; 16384 gives about 0.5. Axes SDL has no name for are
                // skipped.
                if (name) in.GamepadAxis(name, std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f));
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
                const char* name = SDL_GameControllerGetStringForButton(button);
                if (name) in.GamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            default:
                break;
        }
    }
    return open;
}

// With vsync on, this can block until the display refreshes, which paces the frame loop.
void GameWindow::Present() { SDL_GL_SwapWindow(Win(window_)); }

}  // namespace bm
