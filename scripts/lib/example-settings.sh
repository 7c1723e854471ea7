# shellcheck shell=bash
# Sourced by the screenshot scripts: the settings both dialogs are shown on,
# port 1 an analog pad with Up bound to the Up and W keys.

# A binding record: the tag, the keyboard's instance GUID, the key's scan code.
keyboard_record() {
    echo "20,20,49,44,61,2b,1d,6f,a0,d5,cf,11,bf,c7,44,45,53,54,00,00,$1,00,00,00,00,00,00,00"
}

# Writes the example settings as regedit text to the file named.
write_example_settings() {
    cat >"$1" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin]
"P1PadType"=dword:00000004
"P1Normal04"=hex:$(keyboard_record c8),$(keyboard_record 11)
REG
}

# Tuning for the example's port 1, as the tuning dialog's picture shows it:
# a dead zone of 25 % and the circle on the square for the left stick, the
# right stick at 133 %, Cross firing 15 times a second, the large motor at
# 150 %; the lines to add to the example's key.
write_example_tuning() {
    cat <<REG
"P1StickLDeadZone"=dword:00000019
"P1StickLSquare"=dword:00000001
"P1StickRScale"=dword:00000085
"P1TurboButtons"=dword:00004000
"P1TurboRate"=dword:0000000f
"P1RumbleLarge"=dword:00000096
REG
}
