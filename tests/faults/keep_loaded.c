/* Preloaded for the frame renderer under LeakSanitizer: the renderer closes
 * its display at exit, which unloads the GL driver, and the driver's own
 * blocks would then be reported as leaks from an unknown module. With
 * libraries never unloaded they stay attributed (and reachable). */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
