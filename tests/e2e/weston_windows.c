/* A weston module for the end-to-end test under Wayland: what a person does with the compositor's own
 * window list and close buttons, which a headless compositor has no seat to press.
 *
 *   weston --modules=PATH/weston_windows.so ...   with VAZERE_WESTON_WINDOWS=FILE in its environment
 *
 * SIGUSR1 writes one line per mapped window to FILE, "app id<TAB>title", replacing it whole,
 * so that a reader never sees half a list. SIGUSR2 asks every window to close, as a
 * window's close button does (xdg_toplevel.close), which the client may answer as it likes. */

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

static struct weston_desktop_surface* window_of(struct weston_view* view) {
    if (!weston_view_is_mapped(view) || !weston_surface_is_desktop_surface(view->surface)) {
        return NULL;
    }
    return weston_surface_get_desktop_surface(view->surface);
}

static int write_windows(int signal_number, void* data) {
    (void)signal_number;
    struct weston_compositor* compositor = data;
    const char* path = getenv("VAZERE_WESTON_WINDOWS");
    if (path == NULL || *path == '\0') {
        return 0;
    }
    char partial[4096];
    if (snprintf(partial, sizeof partial, "%s.partial", path) >= (int)sizeof partial) {
        return 0;
    }
    FILE* out = fopen(partial, "w");
    if (out == NULL) {
        return 0;
    }
    struct weston_view* view;
    wl_list_for_each(view, &compositor->view_list, link) {
        struct weston_desktop_surface* surface = window_of(view);
        if (surface != NULL) {
            const char* app_id = weston_desktop_surface_get_app_id(surface);
            const char* title = weston_desktop_surface_get_title(surface);
            fprintf(out, "%s\t%s\n", app_id != NULL ? app_id : "", title != NULL ? title : "");
        }
    }
    if (fclose(out) == 0) {
        rename(partial, path);
    }
    return 0;
}

static int close_windows(int signal_number, void* data) {
    (void)signal_number;
    struct weston_compositor* compositor = data;
    struct weston_view* view;
    wl_list_for_each(view, &compositor->view_list, link) {
        struct weston_desktop_surface* surface = window_of(view);
        if (surface != NULL) {
            weston_desktop_surface_close(surface);
        }
    }
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    (void)argc;
    (void)argv;
    struct wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    if (wl_event_loop_add_signal(loop, SIGUSR1, write_windows, compositor) == NULL ||
        wl_event_loop_add_signal(loop, SIGUSR2, close_windows, compositor) == NULL) {
        return -1;
    }
    return 0;
}
