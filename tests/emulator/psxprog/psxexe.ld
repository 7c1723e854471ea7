/* A PS-X EXE: the 2048-byte header the BIOS loader reads, then the body it
   copies to 0x80010000. objcopy -O binary of this layout is the file. */
OUTPUT_ARCH(mips)
ENTRY(_start)

STACK_TOP = 0x801FFF00;

SECTIONS
{
    .header 0x8000F800 : {
        LONG(0x582D5350) LONG(0x45584520)   /* "PS-X EXE" */
        LONG(0) LONG(0)
        LONG(_start)                        /* initial PC */
        LONG(0)                             /* initial GP */
        LONG(__body_start)                  /* load address of the body */
        LONG(__body_end - __body_start)     /* its size, a multiple of 2048 */
        LONG(0) LONG(0)                     /* no data section to copy */
        LONG(0) LONG(0)                     /* bss: the start-up clears it */
        LONG(STACK_TOP) LONG(0)             /* initial SP */
        . = 0x800;
    }

    .text 0x80010000 : {
        __body_start = .;
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : {
        *(.data .data.* .sdata .sdata.*)
        . = ALIGN(2048);
        __body_end = .;
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* .sbss .sbss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }

    /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.note*) *(.gnu.attributes) }
}
