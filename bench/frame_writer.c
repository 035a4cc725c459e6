/* frame-writer: the yardstick of start-up. A C program that does nothing but
 * put one frame on its terminal: it reads the frame's bytes from the file it
 * is given, writes them to standard output in one write() and then waits
 * until a signal ends it. The bench captures the bytes from a start of our
 * own program and times this the way it times every menu.
 *
 * frame-writer FILE */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    /* Far more than any 80x25 frame, so one read takes it all. */
    static char frame[1 << 16];
    if (argc != 2) return 2;
    int file = open(argv[1], O_RDONLY);
    if (file < 0) return 1;
    ssize_t size = read(file, frame, sizeof frame);
    close(file);
    if (size <= 0) return 1;
    /* A pty takes a frame this size at once; the loop is only for a short
     * write. */
    for (ssize_t sent = 0; sent < size;) {
        ssize_t written = write(STDOUT_FILENO, frame + sent, (size_t)(size - sent));
        if (written <= 0) return 1;
        sent += written;
    }
    for (;;) pause();
}
