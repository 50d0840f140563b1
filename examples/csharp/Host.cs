// A C# host of both libraries through P/Invoke, declared as a Windows host
// of them would be: a slideshow of the example JPEGs and a bitmap of
// sample.txt, each checked afterwards. Usage: mono Host.exe EXAMPLES_DIR WORK_DIR
//
// The exports use the C calling convention (the caller removes the
// arguments). P/Invoke assumes stdcall on 32-bit Windows unless told, which
// would leave the stack unbalanced after every call: hence Cdecl.
using System;
using System.IO;
using System.Runtime.InteropServices;

static class Host
{
    [DllImport("Reelwright", CharSet = CharSet.Unicode, CallingConvention = CallingConvention.Cdecl)]
    static extern int JPEGtoSWF(string outputPath, string imageListPath, string angleListPath,
                                int width, int height, int frameRate, int framesPerImage);

    [DllImport("Inkplate", CharSet = CharSet.Unicode, CallingConvention = CallingConvention.Cdecl)]
    static extern int Text2BMP(string bmpPath, string textPath, int height, int width, int fontHeight);

    static int Main(string[] args)
    {
        string examples = args[0], work = args[1];
        string images = Path.Combine(work, "images.txt");
        File.WriteAllText(images, string.Join("\n", new[] {
            Path.Combine(examples, "slide1.jpg"), Path.Combine(examples, "slide2.jpg"),
            Path.Combine(examples, "slide3.jpg") }) + "\n");

        string show = Path.Combine(work, "presentación.swf");
        string page = Path.Combine(work, "page.bmp");
        JPEGtoSWF(show, images, "", 320, 240, 12, 24);
        Text2BMP(page, Path.Combine(examples, "sample.txt"), 360, 640, 16);

        byte[] swf = File.ReadAllBytes(show);
        byte[] bmp = File.ReadAllBytes(page);
        bool ok = swf[0] == 'F' && swf[1] == 'W' && swf[2] == 'S' && swf[3] == 3 &&
                  BitConverter.ToUInt32(swf, 4) == swf.Length &&
                  bmp[0] == 'B' && bmp[1] == 'M' && BitConverter.ToUInt32(bmp, 2) == bmp.Length &&
                  bmp.Length == 54 + 640 * 3 * 360;
        Console.WriteLine("C# host: {0}-byte slideshow, {1}-byte bitmap{2}", swf.Length, bmp.Length,
                          ok ? "" : ": MALFORMED");
        return ok ? 0 : 1;
    }
}
