// A C# host of both libraries through P/Invoke, declared as a Windows host
// of them would be: a slideshow of the example JPEGs and a bitmap of
// sample.txt, each checked afterwards. Usage: mono Host.exe EXAMPLES_DIR OUTPUT_DIR
// Relative paths are taken from the current folder; OUTPUT_DIR is made if it
// is missing.
//
// The exports use the C calling convention (the caller removes the
// arguments). P/Invoke assumes stdcall on 32-bit Windows unless told, which
// would leave the stack unbalanced after every call: hence Cdecl.
using System;
using System.IO;
using System.Runtime.InteropServices;

static class Host
{
    const int Images = 3, Width = 640, Height = 360;

    [DllImport("Reelwright", CharSet = CharSet.Unicode, CallingConvention = CallingConvention.Cdecl)]
    static extern int JPEGtoSWF(string outputPath, string imageListPath, string angleListPath,
                                int width, int height, int frameRate, int framesPerImage);

    [DllImport("Inkplate", CharSet = CharSet.Unicode, CallingConvention = CallingConvention.Cdecl)]
    static extern int Text2BMP(string bmpPath, string textPath, int height, int width, int fontHeight);

    // Why the slideshow is not one of Images JPEG images; null when it is.
    static string ShowProblem(byte[] swf)
    {
        if (swf.Length < 9 || swf[0] != 'F' || swf[1] != 'W' || swf[2] != 'S' || swf[3] != 3 ||
            BitConverter.ToUInt32(swf, 4) != swf.Length)
            return "not an uncompressed SWF of its stated length";
        // The frame size's record: 5 bits of field width, then four fields.
        long at = 8 + (5 + 4 * (swf[8] >> 3) + 7) / 8 + 4;
        int images = 0;
        while (at + 2 <= swf.Length)
        {
            int word = BitConverter.ToUInt16(swf, (int)at);
            int code = word >> 6;
            long length = word & 0x3F;
            at += 2;
            if (length == 0x3F)
            {
                if (at + 4 > swf.Length) break;
                length = BitConverter.ToUInt32(swf, (int)at);
                at += 4;
            }
            if (at + length > swf.Length) return "a tag runs past the end of the file";
            // DefineBitsJPEG2: the character id, then the JPEG's bytes.
            if (code == 21 && length > 2 + 4 + 2) images++;
            at += length;
            if (code == 0) break;
        }
        return images == Images ? null : "it does not hold the example's three JPEG images";
    }

    // Why the bitmap is not Width x Height with ink on it; null when it is.
    static string BitmapProblem(byte[] bmp)
    {
        if (bmp.Length != 54 + Width * 3 * Height || bmp[0] != 'B' || bmp[1] != 'M' ||
            BitConverter.ToUInt32(bmp, 2) != bmp.Length)
            return "not a 640 x 360 24-bit BMP";
        for (int i = 54; i < bmp.Length; i++)
            if (bmp[i] != 0xFF) return null;
        return "it is all white: no text was drawn";
    }

    static int Fail(string message)
    {
        Console.Error.WriteLine("Host.exe: " + message);
        return 1;
    }

    static int Main(string[] args)
    {
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: mono Host.exe EXAMPLES_DIR OUTPUT_DIR");
            return 2;
        }
        string examples = args[0], work = args[1];
        try
        {
            Directory.CreateDirectory(work);
        }
        catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
        {
            return Fail("cannot make the folder " + work + ": " + e.Message);
        }
        // The images are named as given: the library, like this host, takes a
        // relative path from the current folder.
        string images = Path.Combine(work, "images.txt");
        File.WriteAllText(images, string.Join("\n", new[] {
            Path.Combine(examples, "slide1.jpg"), Path.Combine(examples, "slide2.jpg"),
            Path.Combine(examples, "slide3.jpg") }) + "\n");

        string show = Path.Combine(work, "presentación.swf");
        string page = Path.Combine(work, "page.bmp");
        File.Delete(show);
        File.Delete(page);
        try
        {
            JPEGtoSWF(show, images, "", 320, 240, 12, 24);
            Text2BMP(page, Path.Combine(examples, "sample.txt"), Height, Width, 16);
        }
        catch (DllNotFoundException e)
        {
            return Fail(e.Message + " (set LD_LIBRARY_PATH to the libraries' folder)");
        }

        if (!File.Exists(show)) return Fail("no slideshow at " + show + ": the library wrote nothing");
        if (!File.Exists(page)) return Fail("no bitmap at " + page + ": the library wrote nothing");
        byte[] swf = File.ReadAllBytes(show);
        byte[] bmp = File.ReadAllBytes(page);
        string problem = ShowProblem(swf);
        if (problem != null) return Fail("the slideshow " + show + ": " + problem);
        problem = BitmapProblem(bmp);
        if (problem != null) return Fail("the bitmap " + page + ": " + problem);
        Console.WriteLine("C# host: {0}-byte slideshow, {1}-byte bitmap", swf.Length, bmp.Length);
        return 0;
    }
}
