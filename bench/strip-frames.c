// SPDX-License-Identifier: GPL-3.0-or-later
/* The BIN/CUE baseline: writes the 2048 data bytes of every MODE2/2352 frame of a BIN to a
 * file, in runs of 512 frames, with no check at all.
 *   strip-frames IMAGE.bin OUT */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { Frame = 2352, DataAt = 24, Data = 2048, Run = 512 };

int main(int argc, char** argv)
{
    static unsigned char frames[Frame * Run], data[Data * Run];
    if (argc != 3) {
        fprintf(stderr, "usage: strip-frames IMAGE.bin OUT\n");
        return 2;
    }
    int in = open(argv[1], O_RDONLY), out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0)
        return 1;
    for (;;) {
        size_t got = 0;
        ssize_t n;
        while (got < sizeof frames && (n = read(in, frames + got, sizeof frames - got)) > 0)
            got += (size_t)n;
        size_t count = got / Frame;
        for (size_t i = 0; i < count; ++i)
            memcpy(data + i * Data, frames + i * Frame + DataAt, Data);
        if (count && write(out, data, count * Data) != (ssize_t)(count * Data))
            return 1;
        if (got < sizeof frames)
            break;
    }
    return close(out) == 0 ? 0 : 1;
}
