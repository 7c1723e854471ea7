# Entry point of the PS-X EXE: no interrupts (the program watches the
# interrupt status itself), a cleared bss, then main; main never returns.

    .section .text.start, "ax"
    .globl _start
_start:
    mtc0    $zero, $12
    la      $sp, STACK_TOP
    la      $t0, __bss_start
    la      $t1, __bss_end
1:  beq     $t0, $t1, 2f
    sw      $zero, 0($t0)
    addiu   $t0, $t0, 4
    b       1b
2:  jal     main
3:  b       3b

    .text
# int bios_printf(const char *format, ...): the BIOS console (A0:3F).
    .globl bios_printf
bios_printf:
    li      $t2, 0xA0
    li      $t1, 0x3F
    jr      $t2
