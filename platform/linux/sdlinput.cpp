#include "sdlinput.h"

#include <algorithm>
#include <cstring>

namespace linuxhost {

namespace {

// Bytes of SDL's joystick GUID: the high byte of the bus number (every bus
// SDL reports is below 256) and the driver's signature and data.
constexpr size_t BusHigh = 1;
constexpr size_t DriverSignature = 14;
constexpr size_t DriverData = 15;

bool sameProduct(const SDL_JoystickGUID& a, const SDL_JoystickGUID& b)
{
    return std::memcmp(a.data, b.data, sizeof a.data) == 0;
}

// The controller an input event of SDL's queue comes from, or -1 for any
// other event.
SDL_JoystickID eventSource(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        return event.jaxis.which;
    case SDL_JOYBALLMOTION:
        return event.jball.which;
    case SDL_JOYHATMOTION:
        return event.jhat.which;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return event.jbutton.which;
    case SDL_JOYBATTERYUPDATED:
        return event.jbattery.which;
    case SDL_CONTROLLERAXISMOTION:
        return event.caxis.which;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return event.cbutton.which;
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
        return event.ctouchpad.which;
    case SDL_CONTROLLERSENSORUPDATE:
        return event.csensor.which;
    default:
        return -1;
    }
}

}  // namespace

// A GUID that SDL builds without a driver signature has a zero last byte,
// where the place has always gone; one with a signature has a bus below 256,
// so there the place goes to the bus's high byte.
GUID instanceGuid(const SDL_JoystickGUID& joystick, unsigned ordinal)
{
    static_assert(sizeof(GUID) == sizeof joystick.data, "both are 16 bytes");
    SDL_JoystickGUID marked = joystick;
    if (ordinal != 0) {
        const size_t place = joystick.data[DriverSignature] == 0 ? DriverData : BusHigh;
        marked.data[place] = static_cast<Uint8>(marked.data[place] + ordinal);
    }
    GUID guid;
    std::memcpy(&guid, marked.data, sizeof guid);
    return guid;
}

SdlControllers::~SdlControllers() { stop(); }

void SdlControllers::stop()
{
    for (Controller& controller : controllers)
        close(controller);
    controllers.clear();
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        backgroundEvents.withdraw();
    }
    started = false;
}

// SDL may serve the host too, which chose its own hints and signal handling:
// the plugin's hints go in at the lowest priority, so that whatever the host
// or its environment set stays, and come out again unless somebody set them
// since. SDL leaves the signals alone when the plugin starts it, and a host
// that starts SDL's events once the plugin let go of them gets SDL's
// handlers as it would have.
bool SdlControllers::start()
{
    if (!started) {
        backgroundEvents.apply();
        DefaultHint noSignalHandlers{SDL_HINT_NO_SIGNAL_HANDLERS, "1"};
        noSignalHandlers.apply();
        started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        noSignalHandlers.withdraw();
        if (started)
            SDL_InitSubSystem(SDL_INIT_HAPTIC);
        else
            backgroundEvents.withdraw();
        lastSweep = SDL_GetTicks();
    }
    return started;
}

void SdlControllers::DefaultHint::apply() { set = SDL_SetHintWithPriority(name, value, SDL_HINT_DEFAULT) == SDL_TRUE; }

void SdlControllers::DefaultHint::withdraw()
{
    if (set && SDL_SetHintWithPriority(name, value, SDL_HINT_DEFAULT) == SDL_TRUE)
        SDL_ResetHint(name);
    set = false;
}

// The plugin reads its pads' state; the events SDL queues for them are a
// host's that runs SDL's event loop, which takes them at once. Those nobody
// took for a while are the plugin's own, left where nothing else empties the
// queue, and go; the queue is looked through a few times a second.
void SdlControllers::updateSdl()
{
    SDL_JoystickUpdate();
    const Uint32 now = SDL_GetTicks();
    if (!SDL_TICKS_PASSED(now, lastSweep + SweepPeriodMs))
        return;
    lastSweep = now;
    sweepBefore = now - LeftoverAgeMs;
    SDL_FilterEvents(keepEvent, this);
}

// Runs with SDL's queue locked: it calls nothing of SDL's.
int SDLCALL SdlControllers::keepEvent(void* self, SDL_Event* event)
{
    const SDL_JoystickID source = eventSource(*event);
    const auto& sweeper = *static_cast<SdlControllers*>(self);
    if (source < 0 || !SDL_TICKS_PASSED(sweeper.sweepBefore, event->common.timestamp))
        return 1;
    return std::none_of(sweeper.controllers.begin(), sweeper.controllers.end(),
                        [&](const Controller& controller) { return controller.id == source; });
}

void SdlControllers::update(model::Input& input)
{
    if (!start())
        return;
    updateSdl();
    for (size_t i = controllers.size(); i-- > 0;) {
        if (!SDL_JoystickGetAttached(controllers[i].joystick))
            remove(controllers[i]);
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        const bool known = std::any_of(controllers.begin(), controllers.end(),
                                       [&](const Controller& controller) { return controller.id == id; });
        if (!known)
            open(input, index);
    }
}

unsigned SdlControllers::freeOrdinal(const SDL_JoystickGUID& product) const
{
    unsigned ordinal = 0;
    while (std::any_of(controllers.begin(), controllers.end(), [&](const Controller& controller) {
        return controller.ordinal == ordinal && sameProduct(controller.product, product);
    }))
        ++ordinal;
    return ordinal;
}

// A pad SDL has a mapping for is opened as a game controller, any other as
// a plain joystick.
void SdlControllers::open(model::Input& input, int index)
{
    SDL_GameController* gamepad = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
    SDL_Joystick* joystick = gamepad != nullptr ? SDL_GameControllerGetJoystick(gamepad) : SDL_JoystickOpen(index);
    if (joystick == nullptr)
        return;
    const SDL_JoystickGUID product = SDL_JoystickGetGUID(joystick);
    const unsigned ordinal = freeOrdinal(product);
    const GUID instance = instanceGuid(product, ordinal);
    std::unique_ptr<PadLayout> layout = gamepad != nullptr ? gamepadLayout(gamepad) : joystickLayout(joystick);
    auto force = std::make_unique<PadForce>(joystick);

    model::Device* device = input.find(instance);
    if (device != nullptr) {
        device->plug();
    } else {
        const char* name = SDL_JoystickName(joystick);
        model::DeviceSpec description = model::DeviceSpec::gameController(layout->deviceType(), instance, name ? name : "");
        std::memcpy(&description.product, product.data, sizeof description.product);
        layout->describe(description);
        description.forceFeedback = force->present();
        device = &input.attach(description);
    }
    controllers.push_back(Controller{device, joystick, SDL_JoystickInstanceID(joystick), gamepad, std::move(layout),
                                     std::move(force), product, ordinal});
}

void SdlControllers::close(Controller& controller)
{
    controller.force.reset();
    if (controller.gamepad != nullptr)
        SDL_GameControllerClose(controller.gamepad);
    else
        SDL_JoystickClose(controller.joystick);
}

// A controller pulled out: its device stays, unplugged, for its return.
void SdlControllers::remove(Controller& controller)
{
    controller.device->unplug();
    close(controller);
    controllers.erase(controllers.begin() + (&controller - controllers.data()));
}

SdlControllers::Controller* SdlControllers::find(const model::Device& device)
{
    for (Controller& controller : controllers) {
        if (controller.device == &device)
            return &controller;
    }
    return nullptr;
}

void SdlControllers::updateDevice(model::Device& device)
{
    Controller* controller = find(device);
    if (controller == nullptr)
        return;
    updateSdl();
    if (!SDL_JoystickGetAttached(controller->joystick)) {
        remove(*controller);
        return;
    }
    controller->layout->read(device);
    controller->force->update(model::input().host().now());
}

bool SdlControllers::playsEffect(const model::Device& device, const GUID& kind)
{
    const Controller* controller = find(device);
    return controller != nullptr && controller->force->plays(kind);
}

void SdlControllers::effectChanged(model::Device& device, const model::Effect& effect)
{
    Controller* controller = find(device);
    if (controller != nullptr)
        controller->force->effectChanged(effect, model::input().host().now());
}

}  // namespace linuxhost
