// IDirectInputDevice8A and IDirectInputEffect over the device model: each call
// is counted on its device, may be scripted to fail, and otherwise answers
// from the device's state as DirectInput 8 documents it.
#include "model/dinput_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace model {

namespace {

constexpr DWORD FullScale = 10000;
constexpr DWORD MaxBufferSize = 1u << 20;
constexpr DWORD AllEffectMembers = DIEP_DURATION | DIEP_SAMPLEPERIOD | DIEP_GAIN | DIEP_TRIGGERBUTTON |
                                   DIEP_TRIGGERREPEATINTERVAL | DIEP_AXES | DIEP_DIRECTION | DIEP_ENVELOPE |
                                   DIEP_TYPESPECIFICPARAMS | DIEP_STARTDELAY;

bool knownEffect(REFGUID type)
{
    const GUID* const known[] = {&GUID_ConstantForce, &GUID_RampForce,  &GUID_Square,      &GUID_Sine,
                                 &GUID_Triangle,      &GUID_SawtoothUp, &GUID_SawtoothDown};
    return std::any_of(std::begin(known), std::end(known), [&](const GUID* g) { return *g == type; });
}

void describe(const DeviceObject& object, bool forceFeedback, DIDEVICEOBJECTINSTANCEA& record)
{
    record = DIDEVICEOBJECTINSTANCEA{};
    record.dwSize = sizeof(record);
    record.guidType = *object.guid;
    record.dwOfs = object.ofs;
    record.dwType = object.type;
    if ((object.type & DIDFT_AXIS) != 0) {
        record.dwFlags = DIDOI_ASPECTPOSITION;
        if (forceFeedback && object.ofs <= DIJOFS_Y)
            record.dwFlags |= DIDOI_FFACTUATOR;
    }
    object.name.copy(record.tszName, MAX_PATH - 1);
}

// Tells the platform that the effects of a connection stopped together.
void effectsChanged(Device& device, const Connection& connection)
{
    for (const Effect* effect : connection.effects)
        input().host().effectChanged(device, *effect);
}

class EffectView final : public IDirectInputEffect {
public:
    EffectView(const std::shared_ptr<Device>& device, const std::shared_ptr<Connection>& connection, Effect& effect)
        : device(device),
          connection(connection),
          effect(effect)
    {
        connection->effects.push_back(&effect);
        input().objectCreated();
    }

    ULONG Release() override
    {
        HRESULT scripted = S_OK;
        device->enter(Call::EffectRelease, scripted);
        effect.stop();
        effect.downloaded = false;
        effect.released = true;
        changed();
        auto& effects = connection->effects;
        effects.erase(std::remove(effects.begin(), effects.end(), &effect), effects.end());
        input().objectReleased();
        delete this;
        return 0;
    }

    HRESULT GetEffectGuid(LPGUID guid) override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectGetEffectGuid, result) || !usable(result))
            return result;
        if (guid == nullptr)
            return DIERR_INVALIDPARAM;
        *guid = effect.type;
        return DI_OK;
    }

    HRESULT SetParameters(LPCDIEFFECT params, DWORD flags) override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectSetParameters, result) || !usable(result))
            return result;
        if (params == nullptr || params->dwSize != sizeof(DIEFFECT) || !Effect::accepts(effect.type, *params, flags))
            return DIERR_INVALIDPARAM;
        effect.setParameters(*params, flags);
        effect.gainChanged = effect.gainChanged || (flags & DIEP_GAIN) != 0;
        const bool download = heldExclusively() && (flags & DIEP_NODOWNLOAD) == 0;
        if (download) {
            effect.downloaded = true;
            if (flags & DIEP_START)
                start(1);
        }
        changed();
        return download ? DI_OK : DI_DOWNLOADSKIPPED;
    }

    HRESULT Start(DWORD iterations, DWORD flags) override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectStart, result) || !usable(result))
            return result;
        if (!heldExclusively())
            return DIERR_NOTEXCLUSIVEACQUIRED;
        if (iterations == 0)
            return DIERR_INVALIDPARAM;
        if (flags & DIES_SOLO) {
            for (Effect* other : connection->effects)
                other->stop();
            effectsChanged(*device, *connection);
        }
        effect.downloaded = true;
        start(iterations);
        changed();
        return DI_OK;
    }

    HRESULT Stop() override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectStop, result) || !usable(result))
            return result;
        if (!heldExclusively())
            return DIERR_NOTEXCLUSIVEACQUIRED;
        effect.stop();
        changed();
        return DI_OK;
    }

    HRESULT GetEffectStatus(LPDWORD flags) override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectGetEffectStatus, result) || !usable(result))
            return result;
        if (flags == nullptr)
            return DIERR_INVALIDPARAM;
        *flags = effect.playing() ? DIEGES_PLAYING : 0;
        return DI_OK;
    }

    HRESULT Download() override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectDownload, result) || !usable(result))
            return result;
        if (!heldExclusively())
            return DIERR_NOTEXCLUSIVEACQUIRED;
        effect.downloaded = true;
        return DI_OK;
    }

    HRESULT Unload() override
    {
        HRESULT result = S_OK;
        if (device->enter(Call::EffectUnload, result) || !usable(result))
            return result;
        effect.stop();
        effect.downloaded = false;
        changed();
        return DI_OK;
    }

private:
    // An effect outlives nothing: once its device object is gone it is dead.
    bool usable(HRESULT& result) const
    {
        result = connection->released ? DIERR_NOTINITIALIZED : DI_OK;
        return !connection->released;
    }

    bool heldExclusively() const { return connection->acquired && connection->exclusive(); }

    void changed() const { input().host().effectChanged(*device, effect); }

    void start(DWORD iterations)
    {
        effect.started = true;
        effect.startTime = input().host().now();
        effect.iterations = iterations;
    }

    std::shared_ptr<Device> device;
    std::shared_ptr<Connection> connection;
    Effect& effect;
};

class DeviceView final : public IDirectInputDevice8A {
public:
    explicit DeviceView(const std::shared_ptr<Device>& device)
        : device(device),
          connection(std::make_shared<Connection>())
    {
        device->connect(*connection);
        input().objectCreated();
    }

    ULONG Release() override
    {
        HRESULT scripted = S_OK;
        device->enter(Call::Release, scripted);
        connection->unacquire();
        effectsChanged(*device, *connection);
        connection->released = true;
        device->disconnect(*connection);
        connectionChanged();
        input().objectReleased();
        delete this;
        return 0;
    }

    HRESULT GetCapabilities(LPDIDEVCAPS caps) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::GetCapabilities, scripted))
            return scripted;
        if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS))
            return DIERR_INVALIDPARAM;
        const DeviceSpec& setup = device->description();
        *caps = DIDEVCAPS{};
        caps->dwSize = sizeof(DIDEVCAPS);
        // Windows and Wine report every device as emulated (its data comes
        // from user mode); one that must be polled says so, and once a data
        // format is set that the format's objects must be.
        caps->dwFlags = (device->attached() ? DIDC_ATTACHED : 0) | DIDC_EMULATED |
                        (setup.forceFeedback ? DIDC_FORCEFEEDBACK : 0);
        if (setup.polled)
            caps->dwFlags |= DIDC_POLLEDDEVICE | (connection->format != nullptr ? DIDC_POLLEDDATAFORMAT : 0);
        caps->dwDevType = setup.devType;
        for (const DeviceObject& object : device->objects()) {
            caps->dwAxes += (object.type & DIDFT_AXIS) != 0;
            caps->dwButtons += (object.type & DIDFT_BUTTON) != 0;
            caps->dwPOVs += (object.type & DIDFT_POV) != 0;
        }
        if (setup.forceFeedback) {
            caps->dwFFSamplePeriod = 1000;
            caps->dwFFMinTimeResolution = 1000;
        }
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD flags) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::EnumObjects, scripted))
            return scripted;
        if (callback == nullptr)
            return DIERR_INVALIDPARAM;
        const DWORD kinds = flags & (DIDFT_AXIS | DIDFT_BUTTON | DIDFT_POV);
        for (const DeviceObject& object : device->objects()) {
            if (kinds != 0 && (object.type & kinds) == 0)
                continue;
            DIDEVICEOBJECTINSTANCEA record;
            describe(object, device->description().forceFeedback, record);
            if (callback(&record, ref) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::GetProperty, scripted))
            return scripted;
        if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        if (property == DIPROP_BUFFERSIZE)
            return readWord(*header, DIPH_DEVICE, [&](unsigned) { return connection->bufferSize; });
        if (property == DIPROP_FFGAIN)
            return readWord(*header, DIPH_DEVICE, [&](unsigned) { return connection->gain; });
        if (property == DIPROP_AUTOCENTER) {
            if (device->autoCenter() == AutoCenter::Unsupported)
                return DIERR_UNSUPPORTED;
            return readWord(*header, DIPH_DEVICE, [&](unsigned) {
                return DWORD(device->autoCenter() == AutoCenter::On ? DIPROPAUTOCENTER_ON : DIPROPAUTOCENTER_OFF);
            });
        }
        if (property == DIPROP_DEADZONE)
            return readWord(*header, DIPH_BYID, [&](unsigned slot) { return connection->deadzone[slot]; });
        if (property == DIPROP_SATURATION)
            return readWord(*header, DIPH_BYID, [&](unsigned slot) { return connection->saturation[slot]; });
        if (property == DIPROP_RANGE)
            return readRange(*header);
        if (property == DIPROP_GUIDANDPATH)
            return readPath(*header);
        return DIERR_UNSUPPORTED;
    }

    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::SetProperty, scripted))
            return scripted;
        if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        if (property == DIPROP_BUFFERSIZE)
            return writeBufferSize(*header);
        if (property == DIPROP_AXISMODE)
            return writeAxisMode(*header);
        if (property == DIPROP_FFGAIN)
            return writeGain(*header);
        if (property == DIPROP_AUTOCENTER)
            return writeAutoCenter(*header);
        if (property == DIPROP_DEADZONE)
            return writeAxisWord(*header, connection->deadzone);
        if (property == DIPROP_SATURATION)
            return writeAxisWord(*header, connection->saturation);
        if (property == DIPROP_RANGE)
            return writeRange(*header);
        return DIERR_UNSUPPORTED;
    }

    HRESULT Acquire() override
    {
        HRESULT scripted = S_OK;
        update();
        if (device->enter(Call::Acquire, scripted))
            return scripted;
        if (!device->attached())
            return DIERR_UNPLUGGED;
        if (connection->format == nullptr)
            return DIERR_INVALIDPARAM;
        if (connection->acquired)
            return DI_NOEFFECT;
        const bool foreground = (connection->cooperativeLevel & DISCL_FOREGROUND) != 0;
        if (foreground && input().host().foreground() != connection->window)
            return DIERR_OTHERAPPHASPRIO;
        if (connection->exclusive() && device->exclusivelyHeldByOther(*connection))
            return DIERR_OTHERAPPHASPRIO;
        connection->acquired = true;
        connection->lost = false;
        connectionChanged();
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::Unacquire, scripted))
            return scripted;
        connection->lost = false;
        if (!connection->acquired)
            return DI_NOEFFECT;
        connection->unacquire();
        effectsChanged(*device, *connection);
        connectionChanged();
        return DI_OK;
    }

    HRESULT Poll() override
    {
        HRESULT result = S_OK;
        update();
        if (device->enter(Call::Poll, result) || !readable(result))
            return result;
        if (device->description().polled) {
            device->readState(*connection, connection->polledState);
            return DI_OK;
        }
        return device->isKeyboard() || device->isPointer() ? DI_NOEFFECT : DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        HRESULT result = S_OK;
        update();
        if (device->enter(Call::GetDeviceState, result) || !readable(result))
            return result;
        if (data == nullptr || size != connection->format->dwDataSize)
            return DIERR_INVALIDPARAM;
        // A polled device has nothing newer than what its last Poll fetched.
        static_assert(sizeof(Connection::polledState) == 256, "the keyboard's, the largest standard format");
        if (device->description().polled)
            std::memcpy(data, connection->polledState, size);
        else
            device->readState(*connection, data);
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records, LPDWORD inOut, DWORD flags) override
    {
        HRESULT result = S_OK;
        update();
        if (device->enter(Call::GetDeviceData, result))
            return result;
        if (recordSize != sizeof(DIDEVICEOBJECTDATA) || inOut == nullptr || (flags & ~DIGDD_PEEK) != 0)
            return DIERR_INVALIDPARAM;
        if (connection->bufferSize == 0)
            return DIERR_NOTBUFFERED;
        if (!readable(result))
            return result;
        const bool peek = (flags & DIGDD_PEEK) != 0;
        *inOut = connection->take(records, *inOut, peek);
        return connection->takeOverflow(peek) ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::SetDataFormat, scripted))
            return scripted;
        if (connection->acquired)
            return DIERR_ACQUIRED;
        if (format != &c_dfDIKeyboard && format != &c_dfDIMouse && format != &c_dfDIJoystick)
            return DIERR_INVALIDPARAM;
        connection->format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::SetCooperativeLevel, scripted))
            return scripted;
        if (!input().host().isWindow(window) || !input().host().readsWith(*device, window))
            return E_HANDLE;
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool background = (flags & DISCL_BACKGROUND) != 0;
        if (exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) || background == ((flags & DISCL_FOREGROUND) != 0) ||
            (flags & ~DWORD(0x1F)) != 0)
            return DIERR_INVALIDPARAM;
        if (exclusive && background && (device->isKeyboard() || device->isPointer()))
            return E_NOTIMPL;
        if (connection->acquired)
            return DIERR_ACQUIRED;
        connection->window = window;
        connection->cooperativeLevel = flags;
        connectionChanged();
        return DI_OK;
    }

    HRESULT GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA record, DWORD object, DWORD how) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::GetObjectInfo, scripted))
            return scripted;
        if (record == nullptr || record->dwSize != sizeof(DIDEVICEOBJECTINSTANCEA))
            return DIERR_INVALIDPARAM;
        const DeviceObject* found = nullptr;
        if (how == DIPH_BYOFFSET)
            found = connection->format == &device->standardFormat() ? device->objectAt(object) : nullptr;
        else if (how == DIPH_BYID)
            found = device->objectById(object);
        else
            return DIERR_INVALIDPARAM;
        if (found == nullptr)
            return DIERR_OBJECTNOTFOUND;
        describe(*found, device->description().forceFeedback, *record);
        return DI_OK;
    }

    HRESULT CreateEffect(REFGUID type, LPCDIEFFECT params, LPDIRECTINPUTEFFECT* out, LPUNKNOWN outer) override
    {
        HRESULT scripted = S_OK;
        if (device->enter(Call::CreateEffect, scripted))
            return scripted;
        if (out == nullptr)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (outer != nullptr)
            return DIERR_NOAGGREGATION;
        if (!device->description().forceFeedback)
            return DIERR_UNSUPPORTED;
        if (!knownEffect(type) || !input().host().playsEffect(*device, type))
            return DIERR_DEVICENOTREG;
        if (params != nullptr &&
            (params->dwSize != sizeof(DIEFFECT) || !Effect::accepts(type, *params, AllEffectMembers)))
            return DIERR_INVALIDPARAM;
        Effect& effect = device->addEffect();
        effect.type = type;
        if (params != nullptr)
            effect.setParameters(*params, AllEffectMembers);
        effect.downloaded = params != nullptr && connection->acquired && connection->exclusive();
        *out = new EffectView(device, connection, effect);
        return DI_OK;
    }

private:
    // The device as the hardware has it now.
    void update() const { input().host().updateDevice(*device); }

    void connectionChanged() const { input().host().connectionChanged(*device); }

    bool readable(HRESULT& result)
    {
        if (connection->acquired)
            return true;
        result = connection->lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        connection->lost = false;
        return false;
    }

    // The axis slots a property header addresses, as a bit set.
    HRESULT axisSlots(const DIPROPHEADER& header, unsigned& slots) const
    {
        if (header.dwHow == DIPH_DEVICE) {
            if (header.dwObj != 0)
                return DIERR_INVALIDPARAM;
            slots = device->description().axes;
            return DI_OK;
        }
        const DeviceObject* object = header.dwHow == DIPH_BYOFFSET ? device->objectAt(header.dwObj)
                                     : header.dwHow == DIPH_BYID   ? device->objectById(header.dwObj)
                                                                   : nullptr;
        if (header.dwHow != DIPH_BYOFFSET && header.dwHow != DIPH_BYID)
            return DIERR_INVALIDPARAM;
        if (object == nullptr || (object->type & DIDFT_AXIS) == 0)
            return DIERR_OBJECTNOTFOUND;
        slots = 1u << (object->ofs / 4);
        return DI_OK;
    }

    static unsigned firstSlot(unsigned slots)
    {
        unsigned slot = 0;
        while (slot + 1 < AxisSlots && (slots >> slot & 1u) == 0)
            ++slot;
        return slot;
    }

    // Reads a DIPROPDWORD; `objects` is DIPH_DEVICE for a device-wide
    // property, anything else for one of an axis.
    template <class Value> HRESULT readWord(DIPROPHEADER& header, DWORD objects, Value value) const
    {
        if (header.dwSize != sizeof(DIPROPDWORD))
            return DIERR_INVALIDPARAM;
        unsigned slots = 0;
        if (objects == DIPH_DEVICE) {
            if (header.dwHow != DIPH_DEVICE || header.dwObj != 0)
                return DIERR_INVALIDPARAM;
        } else {
            const HRESULT found = axisSlots(header, slots);
            if (FAILED(found))
                return found;
        }
        reinterpret_cast<DIPROPDWORD&>(header).dwData = value(firstSlot(slots));
        return DI_OK;
    }

    HRESULT readRange(DIPROPHEADER& header) const
    {
        if (header.dwSize != sizeof(DIPROPRANGE) || device->isPointer())
            return header.dwSize != sizeof(DIPROPRANGE) ? DIERR_INVALIDPARAM : DIERR_UNSUPPORTED;
        unsigned slots = 0;
        const HRESULT found = axisSlots(header, slots);
        if (FAILED(found))
            return found;
        auto& range = reinterpret_cast<DIPROPRANGE&>(header);
        range.lMin = connection->rangeMin[firstSlot(slots)];
        range.lMax = connection->rangeMax[firstSlot(slots)];
        return DI_OK;
    }

    // The HID device class and the device's path, for a device that has one.
    HRESULT readPath(DIPROPHEADER& header) const
    {
        static constexpr GUID HidClass = {0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}};
        const std::string& path = device->description().path;
        if (path.empty())
            return DIERR_UNSUPPORTED;
        if (header.dwSize != sizeof(DIPROPGUIDANDPATH) || header.dwHow != DIPH_DEVICE || header.dwObj != 0)
            return DIERR_INVALIDPARAM;
        auto& property = reinterpret_cast<DIPROPGUIDANDPATH&>(header);
        property.guidClass = HidClass;
        const size_t length = std::min<size_t>(path.size(), MAX_PATH - 1);
        std::copy(path.begin(), path.begin() + length, property.wszPath);
        property.wszPath[length] = 0;
        return DI_OK;
    }

    static bool deviceWide(const DIPROPHEADER& header)
    {
        return header.dwSize == sizeof(DIPROPDWORD) && header.dwHow == DIPH_DEVICE && header.dwObj == 0;
    }

    // Microsoft documents every property but the force-feedback gain as
    // fixed while the device is acquired (DIERR_ACQUIRED). Wine's keyboard
    // and mouse take range, dead zone and saturation even then.
    bool axesFixed() const { return connection->acquired && !device->isKeyboard() && !device->isPointer(); }

    // Reads a device-wide DWORD up to `highest` that only a released device takes.
    HRESULT releasedWord(const DIPROPHEADER& header, DWORD highest, DWORD& value) const
    {
        if (!deviceWide(header))
            return DIERR_INVALIDPARAM;
        value = reinterpret_cast<const DIPROPDWORD&>(header).dwData;
        if (value > highest)
            return DIERR_INVALIDPARAM;
        return connection->acquired ? DIERR_ACQUIRED : DI_OK;
    }

    HRESULT writeBufferSize(const DIPROPHEADER& header)
    {
        DWORD size = 0;
        const HRESULT result = releasedWord(header, MaxBufferSize, size);
        if (SUCCEEDED(result))
            connection->setBufferSize(size);
        return result;
    }

    // Answered as DirectInput answers it; the axes go on reporting in the
    // kind of their data format, which is all the plugin uses.
    HRESULT writeAxisMode(const DIPROPHEADER& header) const
    {
        DWORD mode = 0;
        return releasedWord(header, DIPROPAXISMODE_REL, mode);
    }

    HRESULT writeGain(const DIPROPHEADER& header)
    {
        const DWORD value = reinterpret_cast<const DIPROPDWORD&>(header).dwData;
        if (!deviceWide(header) || value > FullScale)
            return DIERR_INVALIDPARAM;
        connection->gain = value;
        return DI_OK;
    }

    // Wine refuses auto-centring on a device acquired without exclusive
    // access before it looks at whether the device has the property at all;
    // a force-feedback device is fixed while acquired like any other.
    HRESULT writeAutoCenter(const DIPROPHEADER& header)
    {
        if (connection->acquired && (!connection->exclusive() || device->description().forceFeedback))
            return DIERR_ACQUIRED;
        if (device->autoCenter() == AutoCenter::Unsupported)
            return DIERR_UNSUPPORTED;
        const DWORD value = reinterpret_cast<const DIPROPDWORD&>(header).dwData;
        if (!deviceWide(header) || value > DIPROPAUTOCENTER_ON)
            return DIERR_INVALIDPARAM;
        device->setAutoCenter(value == DIPROPAUTOCENTER_ON ? AutoCenter::On : AutoCenter::Off);
        return DI_OK;
    }

    HRESULT writeAxisWord(const DIPROPHEADER& header, DWORD (&perSlot)[AxisSlots])
    {
        if (header.dwSize != sizeof(DIPROPDWORD))
            return DIERR_INVALIDPARAM;
        unsigned slots = 0;
        const HRESULT found = axisSlots(header, slots);
        if (FAILED(found))
            return found;
        const DWORD value = reinterpret_cast<const DIPROPDWORD&>(header).dwData;
        if (value > FullScale)
            return DIERR_INVALIDPARAM;
        if (axesFixed())
            return DIERR_ACQUIRED;
        for (unsigned slot = 0; slot < AxisSlots; ++slot) {
            if (slots >> slot & 1u)
                perSlot[slot] = value;
        }
        device->rescale(*connection);
        return DI_OK;
    }

    HRESULT writeRange(const DIPROPHEADER& header)
    {
        if (header.dwSize != sizeof(DIPROPRANGE))
            return DIERR_INVALIDPARAM;
        unsigned slots = 0;
        const HRESULT found = axisSlots(header, slots);
        if (FAILED(found))
            return found;
        const auto& range = reinterpret_cast<const DIPROPRANGE&>(header);
        if (range.lMin >= range.lMax)
            return DIERR_INVALIDPARAM;
        if (axesFixed())
            return DIERR_ACQUIRED;
        for (unsigned slot = 0; slot < AxisSlots; ++slot) {
            if (slots >> slot & 1u) {
                connection->rangeMin[slot] = range.lMin;
                connection->rangeMax[slot] = range.lMax;
            }
        }
        device->rescale(*connection);
        return DI_OK;
    }

    std::shared_ptr<Device> device;
    std::shared_ptr<Connection> connection;
};

}  // namespace

IDirectInputDevice8A* createDeviceObject(const std::shared_ptr<Device>& device) { return new DeviceView(device); }

}  // namespace model
