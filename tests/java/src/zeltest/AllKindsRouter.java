package zeltest;

import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;

/**
 * The bundled router, which captures for real, except for two templates that capture a fixed result: "zeltest:all"
 * one item of every kind with every part set and one with every nullable part null (and the variants between, such
 * as each barcode details family, null and empty points), "zeltest:nothing" a result whose strings, matrix and
 * items are all null, and "zeltest:many" 700 items of every kind. zel-host installs it with
 * {@code --router zeltest.AllKindsRouter}.
 */
public class AllKindsRouter extends LumoraRouterModuleImpl {
    public static final String ALL = "zeltest:all";
    public static final String NOTHING = "zeltest:nothing";
    public static final String MANY = "zeltest:many";

    @Override
    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        if (ALL.equals(templateName)) {
            return allKinds();
        }
        if (NOTHING.equals(templateName)) {
            return new CapturedResult();
        }
        if (MANY.equals(templateName)) {
            return ResultFixtures.mixedResult("700", "30");
        }
        return super.captureImageDataCalledInJSI(image, templateName);
    }

    private static CapturedResult allKinds() {
        CapturedResultItem[] items = {
            ResultFixtures.fullBarcode(),
            ResultFixtures.nullBarcode(),
            ResultFixtures.barcodeWithDetails(ResultFixtures.oneD()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.nullOneD()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.nullQr()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.aztec()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.pdf417()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.nullPdf417()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.dataMatrix()),
            ResultFixtures.barcodeWithDetails(ResultFixtures.otherDetails()),
            ResultFixtures.fullTextLine(),
            ResultFixtures.nullTextLine(),
            ResultFixtures.fullDetectedQuad(),
            ResultFixtures.nullDetectedQuad(),
            ResultFixtures.detectedQuad(ResultFixtures.quad("null")),
            ResultFixtures.detectedQuad(ResultFixtures.quad("")),
            ResultFixtures.fullDeskewed(),
            ResultFixtures.nullDeskewed(),
            ResultFixtures.fullParsed(),
            ResultFixtures.nullParsed(),
            ResultFixtures.emptyParsed(),
            ResultFixtures.fullEnhanced(),
            ResultFixtures.nullEnhanced(),
        };
        return new CapturedResult("all-kinds", -3, "every item kind", ResultFixtures.matrix("0.1,0,5,0,1,6,0,0,1"),
                items);
    }
}
