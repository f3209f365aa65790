/*
 * Renders one page into an in-memory PDF: Cairo hands its output to append in pieces, which
 * collect in a string while the caller's function draws through a Canvas.
 */
#include "platform/graphics/PdfDocument.h"

#include "platform/graphics/Canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace platform {

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}

std::string PdfDocument::render(Size page, const std::string& title, const DrawPage& draw, std::string& error)
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &bytes, page.width, page.height);
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    {
        // The block ends the canvas's life before the surface is finished, since Cairo accepts no
        // drawing after that.
        Canvas canvas(surface, 1);
        draw(canvas);
    }
    // Finishing writes out the rest of the PDF, so the status is read afterwards, and before
    // destroy can free the surface.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("the PDF could not be made: ") + cairo_status_to_string(status);
        return {};
    }
    return bytes;
}

}
