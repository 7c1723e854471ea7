/* Reads both controller ports once per frame through the serial controller
   interface, as a game does, and prints each port's answer on the BIOS
   console whenever it changes, with a heartbeat once a second:

       pad1 41 5A FF FF           identification byte, 0x5A, the data bytes
       pad2 none                  nothing acknowledged the port's select
       alive 120                  frames read so far

   Built with GAME (padgame.exe), it talks to port 1 as a game talks to a
   Dualshock once START is first held there: it enters configuration mode,
   sets analog mode and locks it, asks the controller's queries, maps both
   motors, reads in configuration mode and leaves it, printing the command
   byte and each answer,

       cmd1 44 F3 5A 00 00 00 00 00 00

   then whether every answer is the SCPH-1200's as psx-spx gives it
   ("Controllers - Configuration Commands", "Vibration/Rumble Control"),

       configuration as psx-spx gives it
       configuration differs from psx-spx at cmd1 4D

   and then reads port 1 with its motors running (small motor on, large
   motor at 0x80) for MOTOR_FRAMES frames, and with them stopped after:

       motors on
       motors off

   Built with PAUSE as well (padpause.exe), it configures port 1 so at boot,
   once, and runs the motors whenever START is held there, printing the same
   lines as they start and stop: a game that set its controller up once and
   expects it to stay so, through the emulator's pauses.

   Built with TURBO (padturbo.exe), it follows port 1's Cross frame by
   frame instead of printing it: once Cross has been pressed and released
   for the same numbers of frames TURBO_CYCLES times in a row, it prints
   them, once,

       pad1 Cross fires: pressed 3 frames, released 3 frames

   Built with TAP (padtap.exe), it reads both ports as four-player games read
   a multitap (psx-spx, "Multitap Controller Access, Method 1"): each frame
   in turn the request (0x01 as the third byte, answered by slot A alone)
   and the long read that it asks for, with the read command at the start
   of each slot's block. It prints a port's plain answer as padview does,
   and each slot's block of a long answer, as long as the slot's
   identification says, when it changes:

       pad1A 73 5A FF FF 80 80 80 80
       pad1B 41 5A FF FF
       pad1C none                 an empty slot: nothing but 0xFF

   Once START is first held in slot B of a port, the long reads carry the
   game's commands to that slot alone: configuration mode, analog mode
   locked, configuration mode left ("slot 1B analog and locked"); once it
   is first held in slot C, slot C's block carries the single-motor form of
   the read command, its motor on, for MOTOR_FRAMES long reads:

       motors 1C on
       motors 1C off

   Every wait is bounded, so a controller that stops answering ends its
   exchange instead of stopping the program. */

#include <stdint.h>

int bios_printf(const char *format, ...);

#define REG8(address) (*(volatile uint8_t *)(address))
#define REG16(address) (*(volatile uint16_t *)(address))
#define REG32(address) (*(volatile uint32_t *)(address))

#define JOY_DATA REG8(0x1F801040)
#define JOY_STAT REG16(0x1F801044)
#define JOY_MODE REG16(0x1F801048)
#define JOY_CTRL REG16(0x1F80104A)
#define JOY_BAUD REG16(0x1F80104E)
#define I_STAT REG32(0x1F801070)
#define I_MASK REG32(0x1F801074)

enum {
    STAT_RX_READY = 0x0002,
    STAT_ACK_LOW = 0x0080,
    STAT_IRQ = 0x0200,
    CTRL_TX_ENABLE = 0x0001,
    CTRL_SELECT = 0x0002,
    CTRL_ACKNOWLEDGE = 0x0010,
    CTRL_ACK_IRQ = 0x1000,
    CTRL_PORT2 = 0x2000,
    IRQ_VBLANK = 0x01,
    IRQ_CONTROLLER = 0x80,
};

/* The longest answer, from the identification byte on: a multitap's. */
enum { FRAMES_PER_HEARTBEAT = 60, WAIT_LIMIT = 20000, MAX_ANSWER = 34 };
enum { MOTOR_FRAMES = 90, START_BIT = 0x08 };

/* The bytes sent after the command, from position 2 on. */
enum { ARGUMENTS = MAX_ANSWER - 1 };
typedef struct {
    uint8_t command;
    uint8_t bytes[ARGUMENTS];
} Command;

#ifndef TAP
static const Command readCommand = {0x42, {0}};
#endif

typedef struct {
    int length; /* answer bytes from the identification byte on; 0: nothing answered */
    uint8_t bytes[MAX_ANSWER];
} Answer;

#ifdef GAME
static const Command readWithMotors = {0x42, {0x00, 0x01, 0x80}};

/* An expected answer byte: a value, or one of these. */
enum {
    ANY = 0x100,    /* input (buttons, sticks) or the mode's identification */
    MAPPED = 0x200, /* the motor mapping in force before this command */
};
#define INPUT ANY, ANY, ANY, ANY, ANY, ANY
#define CONFIG_ZEROS 0xF3, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
#define MAPPING MAPPED, MAPPED, MAPPED, MAPPED, MAPPED, MAPPED

/* One command of the configuration and psx-spx's answer to it, from the
   identification byte on (length 0: as long as the identification says). */
typedef struct {
    Command command;
    int length;
    uint16_t answer[MAX_ANSWER];
} Step;

static const Step configuration[] = {
    /* enter configuration mode: answered as a read in the mode it is in */
    {{0x43, {0x00, 0x01}}, 0, {ANY, 0x5A, INPUT}},
    /* analog mode, locked */
    {{0x44, {0x00, 0x01, 0x03}}, 8, {CONFIG_ZEROS}},
    /* the type and the LED (on) */
    {{0x45, {0x00}}, 8, {0xF3, 0x5A, 0x01, 0x02, 0x01, 0x02, 0x01, 0x00}},
    /* the two actuators */
    {{0x46, {0x00, 0x00}}, 8, {0xF3, 0x5A, 0x00, 0x00, 0x01, 0x02, 0x00, 0x0A}},
    {{0x46, {0x00, 0x01}}, 8, {0xF3, 0x5A, 0x00, 0x00, 0x01, 0x01, 0x01, 0x14}},
    {{0x47, {0x00}}, 8, {0xF3, 0x5A, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00}},
    {{0x4C, {0x00, 0x00}}, 8, {0xF3, 0x5A, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00}},
    {{0x4C, {0x00, 0x01}}, 8, {0xF3, 0x5A, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00}},
    /* small motor at 3, large at 4; each answers the mapping before it */
    {{0x4D, {0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}}, 8, {0xF3, 0x5A, MAPPING}},
    {{0x4D, {0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}}, 8, {0xF3, 0x5A, MAPPING}},
    /* a read in configuration mode: buttons and sticks in either mode */
    {{0x42, {0x00}}, 8, {0xF3, 0x5A, INPUT}},
    /* leave configuration mode */
    {{0x43, {0x00, 0x00, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}}, 8, {CONFIG_ZEROS}},
};

/* The controller's motor mapping as this program set it: psx-spx's
   initial state first. */
static uint8_t motorMapping[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

static int waitFor(volatile uint16_t *reg, uint16_t mask)
{
    for (int i = 0; i < WAIT_LIMIT; ++i)
        if (*reg & mask)
            return 1;
    return 0;
}

static int waitForAck(void)
{
    for (int i = 0; i < WAIT_LIMIT; ++i)
        if ((JOY_STAT & (STAT_ACK_LOW | STAT_IRQ)) || (I_STAT & IRQ_CONTROLLER))
            return 1;
    return 0;
}

/* Sends one byte and receives the controller's byte in its place. Unless it
   is the last byte expected, returns whether the controller acknowledged it
   (asks for the next byte). */
static int exchange(uint8_t out, uint8_t *in, int last)
{
    JOY_DATA = out;
    if (!waitFor(&JOY_STAT, STAT_RX_READY))
        return 0;
    *in = JOY_DATA;
    int acknowledged = !last && waitForAck();
    JOY_CTRL |= CTRL_ACKNOWLEDGE;
    I_STAT = ~(uint32_t)IRQ_CONTROLLER;
    return acknowledged;
}

/* The identification byte's low nibble counts the data halfwords after 0x5A;
   0 stands for 16, the multitap's four slots of four. */
static int answerLength(uint8_t id)
{
    int halfwords = (id & 0x0F) != 0 ? (id & 0x0F) : 16;
    int length = 2 + 2 * halfwords;
    return length < MAX_ANSWER ? length : MAX_ANSWER;
}

/* One exchange: the address byte, the command, then its bytes for as many
   positions as the identification byte announces. */
static void sendCommand(int port, const Command *command, Answer *answer)
{
    uint8_t first;
    answer->length = 0;
    JOY_CTRL = CTRL_TX_ENABLE | CTRL_SELECT | CTRL_ACK_IRQ | (port ? CTRL_PORT2 : 0);
    for (volatile int settle = 0; settle < 100; ++settle) {
    }
    if (exchange(0x01, &first, 0)) {
        int more = exchange(command->command, &answer->bytes[0], 0);
        answer->length = 1;
        int length = answerLength(answer->bytes[0]);
        while (more && answer->length < length) {
            more = exchange(command->bytes[answer->length - 1], &answer->bytes[answer->length],
                            answer->length + 1 == length);
            ++answer->length;
        }
    }
    JOY_CTRL = 0;
}

static char *putHex(char *text, uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    *text++ = ' ';
    *text++ = digits[value >> 4];
    *text++ = digits[value & 0x0F];
    return text;
}

static char *putText(char *text, const char *from)
{
    while (*from)
        *text++ = *from++;
    return text;
}

static char *putDecimal(char *text, unsigned value)
{
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    while (count)
        *text++ = reversed[--count];
    return text;
}

/* The console's printf gets a finished line with no conversions in it. */
static void printLine(char *line, char *end)
{
    *end++ = '\n';
    *end = '\0';
    bios_printf(line);
}

static void printAnswer(const char *prefix, const Answer *answer)
{
    char line[128];
    char *text = putText(line, prefix);
    if (answer->length == 0)
        text = putText(text, " none");
    for (int i = 0; i < answer->length; ++i)
        text = putHex(text, answer->bytes[i]);
    printLine(line, text);
}

static void printHeartbeat(unsigned frames)
{
    char line[32];
    printLine(line, putDecimal(putText(line, "alive "), frames));
}

/* Keeps the answer in last and tells whether it differs from what was there. */
static int keepIfChanged(Answer *last, const Answer *answer)
{
    int changed = last->length != answer->length;
    for (int i = 0; i < answer->length; ++i) {
        changed |= last->bytes[i] != answer->bytes[i];
        last->bytes[i] = answer->bytes[i];
    }
    last->length = answer->length;
    return changed;
}

static void waitForVblank(void)
{
    I_STAT = ~(uint32_t)IRQ_VBLANK;
    for (int i = 0; i < 50 * WAIT_LIMIT && !(I_STAT & IRQ_VBLANK); ++i) {
    }
}

#ifdef TURBO
enum { CROSS_BIT = 0x40, TURBO_CYCLES = 4 };

/* The runs of frames port 1's Cross is pressed and released in: a pressed
   run, then a released one, is a cycle. */
static void followCross(const Answer *answer)
{
    static int pressed, run, lastPressed = -1, lastReleased = -1, sameCycles, told;
    if (told || answer->length < 4)
        return;
    const int now = (answer->bytes[3] & CROSS_BIT) == 0;
    if (now == pressed) {
        ++run;
        return;
    }
    if (pressed) {
        sameCycles = run == lastPressed ? sameCycles + 1 : 0;
        lastPressed = run;
    } else if (lastPressed >= 0) {
        if (run != lastReleased)
            sameCycles = 0;
        lastReleased = run;
    }
    pressed = now;
    run = 1;
    if (sameCycles >= TURBO_CYCLES) {
        char line[64];
        char *text = putText(line, "pad1 Cross fires: pressed ");
        text = putText(putDecimal(text, (unsigned)lastPressed), " frames, released ");
        printLine(line, putText(putDecimal(text, (unsigned)lastReleased), " frames"));
        told = 1;
    }
}
#endif

#if defined(GAME) || defined(TAP)
/* Whether START is held in an answer from the identification byte on. */
static int startHeld(const Answer *last) { return last->length > 2 && (last->bytes[2] & START_BIT) == 0; }
#endif

#ifdef GAME
static void printText(const char *text)
{
    char line[32];
    printLine(line, putText(line, text));
}

/* Whether the answer is the step's, and for 0x4D keeps the mapping sent. */
static int answersAsGiven(const Step *step, const Answer *answer)
{
    int same = step->length == 0 || answer->length == step->length;
    for (int i = 0; i < answer->length && i < MAX_ANSWER; ++i) {
        uint16_t expected = step->answer[i];
        if (expected == MAPPED)
            expected = motorMapping[i - 2];
        same &= expected == ANY || expected == answer->bytes[i];
    }
    if (step->command.command == 0x4D)
        for (int i = 0; i < 6; ++i)
            motorMapping[i] = step->command.bytes[i + 1];
    return same;
}

static void configure(void)
{
    const Step *differing = 0;
    for (unsigned i = 0; i < sizeof configuration / sizeof configuration[0]; ++i) {
        Answer answer;
        char prefix[8];
        sendCommand(0, &configuration[i].command, &answer);
        char *end = putHex(putText(prefix, "cmd1"), configuration[i].command.command);
        *end = '\0';
        printAnswer(prefix, &answer);
        if (!answersAsGiven(&configuration[i], &answer) && !differing)
            differing = &configuration[i];
    }
    char line[64];
    if (differing)
        printLine(line, putHex(putText(line, "configuration differs from psx-spx at cmd1"), differing->command.command));
    else
        printLine(line, putText(line, "configuration as psx-spx gives it"));
}

#ifdef PAUSE
/* Port 1's command for the next frame, given its last answer. */
static const Command *gameCommand(const Answer *last)
{
    static int configured;
    static int running;
    if (!configured) {
        configured = 1;
        configure();
    }
    if (startHeld(last) != running) {
        running = !running;
        printText(running ? "motors on" : "motors off");
    }
    return running ? &readWithMotors : &readCommand;
}
#else
/* Port 1's command for the next frame, given its last answer. */
static const Command *gameCommand(const Answer *last)
{
    static unsigned motorFrames;
    static int configured;
    if (!configured && startHeld(last)) {
        configured = 1;
        configure();
        printText("motors on");
        motorFrames = MOTOR_FRAMES;
    } else if (motorFrames > 0 && --motorFrames == 0) {
        printText("motors off");
    }
    return motorFrames > 0 ? &readWithMotors : &readCommand;
}
#endif
#elif !defined(TAP)
static const Command *gameCommand(const Answer *last)
{
    (void)last;
    return &readCommand;
}
#endif

#ifdef TAP
enum { SLOTS = 4, SLOT_LENGTH = 8, HEADER = 2, TAP_ID = 0x80 };

/* A port through its multitap: whether the next read is the long one, what
   it answered last, and what the game did with slots B and C. */
typedef struct {
    int longRead;
    int tapSeen;
    Answer plain;
    Answer slots[SLOTS];
    int slotBConfigured;
    int slotCMotorsRun;
    unsigned motorReads;
} Tap;

static const uint8_t slotRead[SLOT_LENGTH] = {0x42};
static const uint8_t slotMotorOn[SLOT_LENGTH] = {0x42, 0x00, 0x40, 0x01};
static const uint8_t enterConfig[SLOT_LENGTH] = {0x43, 0x00, 0x01};
static const uint8_t analogLocked[SLOT_LENGTH] = {0x44, 0x00, 0x01, 0x03};
static const uint8_t leaveConfig[SLOT_LENGTH] = {0x43, 0x00, 0x00, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};

/* "1B", a slot's name, after `before` and before `after`. */
static void printSlotLine(const char *before, int port, int slot, const char *after)
{
    char line[48];
    char *text = putText(line, before);
    *text++ = port ? '2' : '1';
    *text++ = (char)('A' + slot);
    printLine(line, putText(text, after));
}

/* The read with the request, or the long read: the read command in every
   slot's block but slot `target`'s, which gets `block`. */
static void tapCommand(int request, int target, const uint8_t *block, Command *command)
{
    command->command = 0x42;
    command->bytes[0] = request ? 0x01 : 0x00;
    for (int slot = 0; slot < SLOTS; ++slot)
        for (int i = 0; i < SLOT_LENGTH; ++i)
            command->bytes[1 + slot * SLOT_LENGTH + i] = (slot == target ? block : slotRead)[i];
}

/* One slot's block of a long answer, as long as its identification says. */
static void slotAnswer(const Answer *answer, int slot, Answer *block)
{
    const uint8_t *bytes = answer->bytes + HEADER + slot * SLOT_LENGTH;
    block->length = 0;
    if (answer->length < HEADER + (slot + 1) * SLOT_LENGTH || bytes[0] == 0xFF)
        return;
    int length = answerLength(bytes[0]);
    block->length = length < SLOT_LENGTH ? length : SLOT_LENGTH;
    for (int i = 0; i < block->length; ++i)
        block->bytes[i] = bytes[i];
}

/* The request, then the long read with `block` in slot `target`'s block. */
static void sendToSlot(int port, int target, const uint8_t *block)
{
    Command command;
    Answer answer;
    tapCommand(1, target, block, &command);
    sendCommand(port, &command, &answer);
    tapCommand(0, target, block, &command);
    sendCommand(port, &command, &answer);
}

/* Slot B to analog mode, locked, by the game's commands in its block. */
static void configureSlotB(int port)
{
    sendToSlot(port, 1, enterConfig);
    sendToSlot(port, 1, analogLocked);
    sendToSlot(port, 1, leaveConfig);
    printSlotLine("slot ", port, 1, " analog and locked");
}

/* What the game does once a slot's START is first held. */
static void playSlots(int port, Tap *tap)
{
    if (tap->motorReads > 0 && --tap->motorReads == 0)
        printSlotLine("motors ", port, 2, " off");
    if (!tap->slotBConfigured && startHeld(&tap->slots[1])) {
        tap->slotBConfigured = 1;
        configureSlotB(port);
    }
    if (!tap->slotCMotorsRun && startHeld(&tap->slots[2])) {
        tap->slotCMotorsRun = 1;
        tap->motorReads = MOTOR_FRAMES;
        printSlotLine("motors ", port, 2, " on");
    }
}

/* A port's plain answers are shown until it first answers as a multitap. */
static void readTap(int port, Tap *tap)
{
    Command command;
    Answer answer;
    tapCommand(!tap->longRead, 2, tap->motorReads > 0 ? slotMotorOn : slotRead, &command);
    sendCommand(port, &command, &answer);
    tap->longRead = answer.length == 0 || answer.bytes[0] != TAP_ID;
    if (tap->longRead) {
        if (!tap->tapSeen && keepIfChanged(&tap->plain, &answer))
            printAnswer(port ? "pad2" : "pad1", &answer);
        return;
    }
    tap->tapSeen = 1;
    for (int slot = 0; slot < SLOTS; ++slot) {
        Answer block;
        char prefix[8];
        char *end = putText(prefix, port ? "pad2" : "pad1");
        *end++ = (char)('A' + slot);
        *end = '\0';
        slotAnswer(&answer, slot, &block);
        if (keepIfChanged(&tap->slots[slot], &block))
            printAnswer(prefix, &block);
    }
    playSlots(port, tap);
}

int main(void)
{
    static Tap taps[2];
    I_MASK = 0;
    JOY_MODE = 0x000D;
    JOY_BAUD = 0x0088;
    JOY_CTRL = 0;
    for (int port = 0; port < 2; ++port) {
        taps[port].plain.length = -1;
        for (int slot = 0; slot < SLOTS; ++slot)
            taps[port].slots[slot].length = -1;
    }
    for (unsigned frames = 1;; ++frames) {
        waitForVblank();
        for (int port = 0; port < 2; ++port)
            readTap(port, &taps[port]);
        if (frames % FRAMES_PER_HEARTBEAT == 0)
            printHeartbeat(frames);
    }
}
#else
int main(void)
{
    static const char *const prefixes[2] = {"pad1", "pad2"};
    static Answer last[2];
    I_MASK = 0;
    JOY_MODE = 0x000D;
    JOY_BAUD = 0x0088;
    JOY_CTRL = 0;
    last[0].length = last[1].length = -1;
    for (unsigned frames = 1;; ++frames) {
        waitForVblank();
        for (int port = 0; port < 2; ++port) {
            Answer answer;
            sendCommand(port, port == 0 ? gameCommand(&last[0]) : &readCommand, &answer);
#ifdef TURBO
            if (port == 0 && answer.length >= 4) {
                followCross(&answer);
                answer.bytes[3] |= CROSS_BIT;
            }
#endif
            if (keepIfChanged(&last[port], &answer))
                printAnswer(prefixes[port], &answer);
        }
        if (frames % FRAMES_PER_HEARTBEAT == 0)
            printHeartbeat(frames);
    }
}
#endif
