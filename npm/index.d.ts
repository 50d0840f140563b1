// Types of reelwright-inkplate: text pages as BMP bitmaps and JPEG
// slideshows as SWF files, as the inkplate and reelwright commands make them.

/** Called with each warning, in the command-line hosts' words; the result is made all the same. */
export type OnWarning = (warning: string) => void;

export interface DrawTextOptions {
  /** Bitmap width in pixels, 1 to 16384 (default 640). */
  width?: number;
  /** Bitmap height in pixels, 1 to 16384 (default 480); the pixel data may take at most 256 MiB. */
  height?: number;
  /** Font height in pixels: the character cell's height and the distance between lines, 1 to 4096 (default 16). */
  fontHeight?: number;
  /**
   * Each line's paragraph direction: "auto" (default) its own, right to left against the right
   * edge where its first strong character is; "ltr" left to right, as Text2BMP draws; "rtl"
   * right to left.
   */
  direction?: 'auto' | 'ltr' | 'rtl';
  /** The text's name in warnings (default "the text"). */
  name?: string;
  onWarning?: OnWarning;
}

export interface MakeSlideshowOptions {
  /**
   * "photo" (default): each photo upright by its Exif orientation, fitted whole and centred
   * on the stage, turned about its own centre; "export": the slides JPEGtoSWF makes (each a
   * stage-sized rectangle filled from its top-left corner, turned about the stage's corner).
   */
  layout?: 'photo' | 'export';
  /** Stage width in pixels, 1 to 1000000 (default: the first image's width, upright in the photo layout; else 320). */
  width?: number;
  /** Stage height in pixels, 1 to 1000000 (default: the first image's height, upright in the photo layout; else 240). */
  height?: number;
  /** Frames per second, 1 to 255 (default 12). */
  frameRate?: number;
  /** Frames each image is shown, 0 to 65535 (default 12); at most 65535 frames in all. */
  framesPerImage?: number;
  /**
   * A rotation in degrees per image, as the angle list's lines (default: none), read as the
   * library reads them. An image without one gets 0 (with a warning).
   */
  angles?: Array<number | string>;
  /** The images' names in messages (default "#1", "#2", ...). */
  names?: string[];
  onWarning?: OnWarning;
  /** Called with the share of the work done, from 0 to 1. */
  onProgress?: (done: number) => void;
}

/** What reelwright learns of an image before a slideshow takes it. */
export interface ImageCheck {
  /** Empty for a JPEG a slideshow can show; else what the file is instead, as "a PNG image". */
  problem: string;
  /** What reelwright says when it refuses the image (empty when it takes it). */
  refusal: string;
  /** What reelwright warns of the image, taken all the same. */
  warnings: string[];
  /** From the first frame header; 0 where it leaves a side to a later marker. */
  width: number;
  height: number;
  /** 1 grey, 3 YCbCr, 4 CMYK or YCCK. */
  components: number;
  /** The Exif orientation, 1 to 8 (1 without one). */
  orientation: number;
  /** The stage a show takes from it as its first image, in each layout: [width, height]. */
  stage: { photo: [number, number]; export: [number, number] };
}

export interface Limits {
  maxImages: number;
  maxFrames: number;
  maxStagePixels: number;
  maxSide: number;
  maxPixelBytes: number;
  maxEmPixels: number;
  maxLines: number;
}

/**
 * Draws the text as `inkplate` does: its first 60 lines in bold Courier New, black on
 * white, into a 24-bit BMP. A string is the text itself; bytes are a text file's, read
 * as the library reads a file (per line UTF-8 when valid, else Windows-1252; UTF-16
 * after its byte-order mark). Rejects with the host's words (a RangeError for a value
 * out of range or a bitmap too large).
 */
export function drawText(text: string | Uint8Array, options?: DrawTextOptions): Promise<Uint8Array>;

/**
 * Makes a slideshow as `reelwright` does: each JPEG in turn, each slide above the last,
 * as an SWF file's bytes. Rejects with the host's words when an image is not a JPEG a
 * slideshow can show, or a value is out of range.
 */
export function makeSlideshow(images: Uint8Array[], options?: MakeSlideshowOptions): Promise<Uint8Array>;

/** The image checked as reelwright checks it, named `name` in its messages (default "#1"). */
export function checkImage(bytes: Uint8Array, name?: string): Promise<ImageCheck>;

/** The text as the library reads it, every line of it, with LF line ends. */
export function readText(text: string | Uint8Array): Promise<string>;

export function limits(): Promise<Limits>;
